// What the station asks of its catalogue: the listed items in order, an item at a row,
// the item of a barcode or a name's beginning, and the staff, on the converted fixture
// files.
#include "catalogue/database.h"
#include "catalogue/stock_items.h"
#include "support/catalogue_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using File = LocalCatalogue::File;

class TstStockItems : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_stock;
    QString m_accounts;

    StockItems listed(const QString &file)
    {
        StockItems items;
        QString error;
        if (!items.RefreshDataSource(file, 0, &error))
            qWarning("%s", qPrintable(error));
        return items;
    }
    static QStringList namesOf(const StockItems &items)
    {
        QStringList names;
        for (int row = 0; row < items.count(); ++row)
            names << items.names().at(row);
        return names;
    }

  private slots:
    void initTestCase()
    {
        m_stock = Fixture::importInto(m_dir, File::Stock,
                                      Fixture::data(QStringLiteral("small/Stok.Mdb")));
        m_accounts = Fixture::importInto(m_dir, File::Accounts,
                                         Fixture::data(QStringLiteral("small/Cari.Mdb")));
    }

    void listedItemsLeaveOutHiddenAndSortTurkish()
    {
        const StockItems items = listed(m_stock);
        const QStringList names = namesOf(items);
        QCOMPARE(names.size(), 38);
        QVERIFY(!names.contains(QStringLiteral("KAZAK YÜN BALIKÇI YAKA")));
        QVERIFY(!names.contains(QStringLiteral("ESKİ SEZON MONT")));
        QVERIFY(!names.contains(QStringLiteral("ipek fular")));
        // C before Ç before D; ı before i; I words with the ı words; İ with the i words;
        // Ş after S; Ü after U.
        auto before = [&](const char *a, const char *b) {
            const qsizetype first = names.indexOf(QString::fromUtf8(a));
            const qsizetype second = names.indexOf(QString::fromUtf8(b));
            return first >= 0 && second >= 0 && first < second;
        };
        QVERIFY(before("CEKET YÜN KAŞE", "ÇARŞAF TAKIMI"));
        QVERIFY(before("ÇOCUK KAZAK", "D'ARC KUMAŞ"));
        QVERIFY(before("ılık battaniye", "İNDİRİMLİ ATKI"));
        QVERIFY(before("HEDİYE POŞETİ", "ıhlamur desen perde"));
        QVERIFY(before("ıhlamur desen perde", "ılık battaniye"));
        QVERIFY(before("İPEK ŞAL", "ipek eşarp") || before("ipek eşarp", "İPEK ŞAL"));
        QVERIFY(before("İPLİK MAKARA", "KADİFE KUMAŞ BORDO"));
        QVERIFY(before("PİJAMA TAKIMI", "ŞİFON EŞARP"));
        QVERIFY(before("ŞORT KETEN", "TİŞÖRT PAMUK BİSİKLET YAKA"));
        QVERIFY(before("TÜL PERDE", "YASTIK KILIFI 2'Lİ"));
        QCOMPARE(names.first(), QStringLiteral("BERE ÖRME"));
        QCOMPARE(names.last(), QStringLiteral("YELEK ÖRGÜ GRİ"));
        // The list and the items share one order: row n is the n-th name.
        for (int i : {0, 7, 37})
            QCOMPARE(items.itemAt(i)->name, names[i]);
        // Duplicate names keep the file's order, each with its own values.
        const int first = names.indexOf(QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA"));
        QCOMPARE(items.itemAt(first)->barcode.toString(), QStringLiteral("8690001000110"));
        QCOMPARE(items.itemAt(first + 1)->barcode.toString(), QStringLiteral("8690001000127"));
        const std::optional<StockItem> kazak = items.itemAt(first + 1);
        QCOMPARE(kazak->price.toDouble(), 169.9);
        QCOMPARE(kazak->minimumBase.toDouble(), 135.0);
        // An item without a price or barcode gives them as none.
        const std::optional<StockItem> sample =
            items.itemAt(names.indexOf(QStringLiteral("NUMUNE KUMAŞ")));
        QVERIFY(sample->price.isNull());
        QVERIFY(items.itemAt(names.indexOf(QStringLiteral("DÜĞME ÇEŞİTLERİ")))->barcode.isNull());
        QString error;
        QVERIFY(!items.itemAt(38, &error));
        QVERIFY(!error.isEmpty());
    }

    // The first rows are the whole list's first rows, at the same places.
    void firstRowsOfTheList()
    {
        StockItems first;
        QVERIFY(first.RefreshDataSource(m_stock, 5));
        QCOMPARE(first.count(), 5);
        QCOMPARE(namesOf(first), namesOf(listed(m_stock)).mid(0, 5));
        QCOMPARE(first.itemAt(4)->name, first.names().at(4));
    }

    void staffInAnyLetterCase()
    {
        QCOMPARE(readStaff(m_accounts, nullptr),
                 (QStringList{"Ayşe Kaya", "Çağrı Demir", "ılgın Uç", "İsmail Şahin",
                              "Mehmet Yılmaz", "Şule Arslan", "Zeynep Öztürk"}));
        QTemporaryDir dir;
        const QString none = Fixture::importInto(
            dir, File::Accounts, Fixture::data(QStringLiteral("small/Cari-bos.Mdb")));
        QCOMPARE(readStaff(none, nullptr), QStringList());
        QString error;
        QVERIFY(!readStaff(dir.filePath(QStringLiteral("yok.db")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!readStaff(m_stock, &error)); // a stock file has no accounts
    }

    // clang-format off
    void byName_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("found"); // "" = none
        QTest::newRow("whole name") << "ŞİFON EŞARP" << "ŞİFON EŞARP";
        QTest::newRow("whole name, any case") << "şifon eşarp" << "ŞİFON EŞARP";
        QTest::newRow("apostrophe") << "LEVI'S KOT PANTOLON" << "LEVI'S KOT PANTOLON";
        QTest::newRow("quote injection") << "x' OR '1'='1" << "";
        QTest::newRow("hidden item not listed") << "ipek fular" << "";
        QTest::newRow("empty prefix") << "*" << "BERE ÖRME";
        QTest::newRow("prefix") << "gö*" << "GÖMLEK KETEN BEYAZ";
        QTest::newRow("prefix with apostrophe") << "D'A*" << "D'ARC KUMAŞ";
        QTest::newRow("dotted İ") << "İPEK*" << "ipek eşarp"; // e before ş
        QTest::newRow("contains") << "*KAZAK*" << "ÇOCUK KAZAK";
        QTest::newRow("star inside") << "YASTIK*2'L*" << "YASTIK KILIFI 2'Lİ";
        QTest::newRow("question mark is literal") << "B?RE*" << "";
        QTest::newRow("bracket is literal") << "[B]*" << "";
        QTest::newRow("hash is literal") << "#*" << "";
        QTest::newRow("percent is literal") << "%" << "";
        QTest::newRow("no such prefix") << "XYZ*" << "";
    }
    // clang-format on
    void byName()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, found);
        const StockItems items = listed(m_stock);
        const int row = items.firstRowMatching(pattern);
        QCOMPARE(row >= 0 ? items.names().at(row) : QString(), found);
        // Nothing was changed by the search text.
        QCOMPARE(Fixture::table(m_stock, QStringLiteral("StokKartlar")).rows.size(), 41);
    }

    // clang-format off
    void byBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // "" = none
        QTest::newRow("13 digits") << "8690001000165" << "ŞİFON EŞARP";
        QTest::newRow("7 digits") << "2000015" << "BERE ÖRME";
        QTest::newRow("leading zeros") << "0012345678905" << "HAVLU BORNOZ SETİ";
        QTest::newRow("a code's beginning") << "869000100016" << "";
        QTest::newRow("hidden item") << "8690001000028" << "";
        QTest::newRow("quote") << "8690001000165' OR '1'='1" << "";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void byBarcode()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        const StockItems items = listed(m_stock);
        const int row = items.rowOfBarcode(code);
        QCOMPARE(row >= 0 ? items.names().at(row) : QString(), found);
    }

    // An empty list leaves nothing to ask for; a file, table or field that is not there
    // is an error, with no items.
    void emptyAndBadFiles()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("bos.db"));
        QVERIFY(QFile::copy(m_stock, empty));
        QString error;
        QVERIFY(Database::open(empty, &error)->exec(QStringLiteral("DELETE FROM StokKartlar")));
        StockItems items = listed(empty);
        QCOMPARE(items.count(), 0);
        QVERIFY(!items.itemAt(0));
        QCOMPARE(items.firstRowMatching(QStringLiteral("*")), -1);
        QCOMPARE(items.rowOfBarcode(QStringLiteral("8690001000165")), -1);

        const QString junk = dir.filePath(QStringLiteral("junk.db"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        const QString fieldless = dir.filePath(QStringLiteral("alansiz.db"));
        QVERIFY(
            Database::create(fieldless, &error)
                ->exec(QStringLiteral("CREATE TABLE StokKartlar (StokKodu TEXT, StokAdi TEXT)")));
        for (const QString &bad :
             {dir.filePath(QStringLiteral("yok.db")), junk, m_accounts, fieldless}) {
            StockItems stale = listed(m_stock);
            error.clear();
            QVERIFY2(!stale.RefreshDataSource(bad, 0, &error), qPrintable(bad));
            QVERIFY(!error.isEmpty());
            QCOMPARE(stale.count(), 0);
            QCOMPARE(stale.names().size(), 0);
        }
    }

    // Items another connection deletes and adds (a Yes/No field left to its default, No,
    // included) are what the list shows at its next read.
    void refreshSeesAnotherConnectionsRows()
    {
        QTemporaryDir dir;
        const QString local =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        StockItems items = listed(local);
        QCOMPARE(items.count(), 38);

        QString error;
        auto other = Database::open(local, &error);
        QVERIFY2(other, qPrintable(error));
        QVERIFY(other->exec(QStringLiteral("DELETE FROM StokKartlar"), {}, &error));
        QVERIFY(items.RefreshDataSource(local));
        QCOMPARE(items.count(), 0);

        const QVector<Database::Column> fields = other->columns(QStringLiteral("StokKartlar"));
        QVERIFY(other->exec(QStringLiteral("INSERT INTO StokKartlar (%1, StokAdi) VALUES (?, ?)")
                                .arg(Database::quoted(fields.value(0).name)),
                            {QStringLiteral("Z999"), QStringLiteral("YENİ ÜRÜN")}, &error));
        QVERIFY(items.RefreshDataSource(local));
        QCOMPARE(namesOf(items), QStringList{QStringLiteral("YENİ ÜRÜN")});
        QVERIFY(items.itemAt(0)->barcode.isNull()); // a field not written is null
        QVERIFY(items.itemAt(0)->price.isNull());

        // An item gone from the file since the list was read cannot be taken.
        QVERIFY(other->exec(QStringLiteral("DELETE FROM StokKartlar"), {}, &error));
        QVERIFY(!items.itemAt(0, &error));
        QVERIFY(error.contains(QStringLiteral("no longer")));
    }
};

QTEST_GUILESS_MAIN(TstStockItems)
#include "tst_stock_items.moc"
