#include "sale/sale_line.h"
#include "support/catalogue_fixture.h"

#include <QTemporaryDir>
#include <QTest>

class TstSaleLine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_stock;

  private slots:
    void initTestCase()
    {
        m_stock = Fixture::importInto(m_dir, LocalCatalogue::File::Stock,
                                      Fixture::data(QStringLiteral("small/Stok.Mdb")));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouping") << "1234,5"
                                  << "1.234,5";
        QTest::newRow("comma kept") << "12,"
                                    << "12,";
        QTest::newRow("dot typed in quantity") << "1.5"
                                               << "15";
        QTest::newRow("third decimal") << "1,235"
                                       << "1,24";
        QTest::newRow("emptied") << ""
                                 << "0";
        QTest::newRow("not a number") << "12a"
                                      << "12a";
    }
    void fields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(SaleLine::reformatField(typed), shown);
    }

    void amountPrintAndBarcode()
    {
        QCOMPARE(SaleLine::amountText(QStringLiteral("2"), QStringLiteral("12,5")),
                 QStringLiteral("25,00"));
        QCOMPARE(SaleLine::amountText(QStringLiteral("1.000"), QStringLiteral("2,5")),
                 QStringLiteral("2.500,00"));
        QCOMPARE(SaleLine::amountText(QStringLiteral("12a"), QStringLiteral("2")),
                 QStringLiteral("0"));
        QVERIFY(!SaleLine::printEnabled(QStringLiteral("0,00")));
        QVERIFY(!SaleLine::printEnabled(QStringLiteral("0")));
        QVERIFY(SaleLine::printEnabled(QStringLiteral("25,00")));
        QCOMPARE(SaleLine::barcodeData(QStringLiteral("8690001000165"), QStringLiteral("2"),
                                       QStringLiteral("12,5"))
                     .value_or(QString()),
                 QStringLiteral("8690001000165000200001250"));
        QCOMPARE(SaleLine::barcodeData(QVariant(), QStringLiteral("1"), QStringLiteral("40"))
                     .value_or(QString()),
                 QStringLiteral("000100004000"));
        QVERIFY(!SaleLine::barcodeData(QStringLiteral("1"), QStringLiteral("10000"),
                                       QStringLiteral("1")));
        QVERIFY(
            !SaleLine::barcodeData(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-5")));
    }

    void minimumPriceAndPriceText()
    {
        QCOMPARE(SaleLine::minSalePrice(10, 100.0), 110.0);
        QCOMPARE(SaleLine::minSalePrice(0, 100.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(-5, 100.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(10, 0.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(10, QVariant()), 0.0);
        QCOMPARE(SaleLine::priceText(QVariant()), QStringLiteral("0"));
        QCOMPARE(SaleLine::priceText(12.5), QStringLiteral("12,5"));
        QCOMPARE(SaleLine::priceText(19.995), QStringLiteral("19,995"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // "" = nothing
        QTest::newRow("empty prefix") << ""
                                      << "BERE ÖRME";
        QTest::newRow("dotted capital") << "İPEK"
                                        << "ipek eşarp";
        QTest::newRow("dotless capital") << "ILIK"
                                         << "ılık battaniye";
        QTest::newRow("small letters") << "gömlek p"
                                       << "GÖMLEK PAMUK ÇİZGİLİ";
        QTest::newRow("apostrophe") << "LEVI'S"
                                    << "LEVI'S KOT PANTOLON";
        QTest::newRow("star") << "*KAZAK"
                              << "ÇOCUK KAZAK";
        QTest::newRow("hidden item") << "ipek f"
                                     << "";
        QTest::newRow("nothing") << "XYZ"
                                 << "";
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        DataSource data1;
        QVERIFY(Fixture::open(
            data1, m_stock,
            QStringLiteral(
                "Select * From StokKartlar Where StokGizle=False Order By StokAdi ASC")));
        RecordSet *rs = data1.Recordset();
        rs->moveTo(7);
        const int position = SaleLine::findByPrefix(*rs, typed);
        if (found.isEmpty()) {
            QCOMPARE(position, -1);
            QCOMPARE(rs->AbsolutePosition(), 7);
        } else {
            QCOMPARE(position, rs->AbsolutePosition());
            QCOMPARE(rs->value(QStringLiteral("StokAdi")).toString(), found);
            QCOMPARE(rs->texts(1).at(position), found);
        }
    }
};

QTEST_GUILESS_MAIN(TstSaleLine)
#include "tst_sale_line.moc"
