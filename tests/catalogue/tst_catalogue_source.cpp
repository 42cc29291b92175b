// A catalogue that comes from another source than Jet files reaches a sale through the
// same seam: installed beside the program, listed, sold from and renewed, with the
// checks of the catalogue's shape on it.
#include "catalogue/catalogue_renewal.h"
#include "catalogue/local_catalogue.h"
#include "catalogue/stock_items.h"
#include "printing/label.h"
#include "sale/label_inputs.h"
#include "sale/sale_line.h"
#include "support/catalogue_fixture.h"
#include "support/text_catalogue_source.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using File = LocalCatalogue::File;

namespace
{

// The fixture's tables as the text source's file: each CSV dump under its table's name.
void writeTextFile(const QString &path, const QString &folder, const QStringList &tables)
{
    QByteArray text;
    for (const QString &table : tables) {
        QFile dump(Fixture::data(folder + QLatin1Char('/') + table + QStringLiteral(".csv")));
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QByteArray body = dump.readAll();
        if (!body.endsWith('\n'))
            body += '\n';
        text += '[' + table.toUtf8() + "]\n" + body;
    }
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
}

const QStringList kStockTables{QStringLiteral("StokKartlar"), QStringLiteral("Gurup"),
                               QStringLiteral("Birim")};

} // namespace

class TstCatalogueSource : public QObject
{
    Q_OBJECT
  private slots:
    void installedListedAndSold()
    {
        QTemporaryDir dir;
        TextCatalogueSource source;
        writeTextFile(dir.filePath(QStringLiteral("stok.TXT")), QStringLiteral("small"),
                      kStockTables);
        writeTextFile(dir.filePath(QStringLiteral("Cari.txt")), QStringLiteral("small"),
                      {QStringLiteral("CariKartlar")});
        const LocalCatalogue catalogue(dir.path());
        QCOMPARE(catalogue.filesToImport(source), (QList<File>{File::Stock, File::Accounts}));
        QCOMPARE(catalogue.installFromSource(source), QStringList());
        QVERIFY(!catalogue.needsInstall(source));

        QCOMPARE(readStaff(catalogue.localPath(File::Accounts), nullptr).value_or(QStringList()),
                 (QStringList{"Ayşe Kaya", "Çağrı Demir", "ılgın Uç", "İsmail Şahin",
                              "Mehmet Yılmaz", "Şule Arslan", "Zeynep Öztürk"}));
        SharedState shared;
        shared.setMinSalePercent(10);
        SaleLine sale(shared);
        QString error;
        QVERIFY2(sale.openItems(catalogue.localPath(File::Stock), &error), qPrintable(error));
        QCOMPARE(sale.itemNames().size(), 38); // hidden items left out, as from Jet
        QCOMPARE(sale.itemNames().at(0), QStringLiteral("BERE ÖRME"));
        QVERIFY(sale.selectRow(sale.find(QStringLiteral("şifon"))));
        QCOMPARE(sale.itemName(), QStringLiteral("ŞİFON EŞARP"));
        QCOMPARE(sale.field(SaleLine::Price), QStringLiteral("12,5"));
        QCOMPARE(sale.MinSalePrice(), 11.0);
        sale.setField(SaleLine::Quantity, QStringLiteral("2"));
        sale.setSalesperson(1, QStringLiteral("Çağrı Demir"));
        QCOMPARE(Label::data(sale.labelInputs()), QStringLiteral("869000100016500020000125001"));
        // A leading zero of a barcode stays.
        QCOMPARE(sale.itemNames().at(sale.findBarcode(QStringLiteral("0012345678905"))),
                 QStringLiteral("HAVLU BORNOZ SETİ"));
    }

    // The update renews from the source's file as from a Jet file; one the catalogue's
    // shape does not accept is refused, naming it, and the catalogue stays.
    void renewedAndChecked()
    {
        QTemporaryDir dir;
        TextCatalogueSource source;
        const QString stock = dir.filePath(QStringLiteral("Stok.txt"));
        writeTextFile(stock, QStringLiteral("small"), kStockTables);
        const LocalCatalogue catalogue(dir.path());
        QCOMPARE(catalogue.installFromSource(source, {File::Stock}), QStringList());
        const QString local = catalogue.localPath(File::Stock);

        QTemporaryDir package;
        const QString renewed = package.filePath(QStringLiteral("Stok.txt"));
        writeTextFile(renewed, QStringLiteral("paket-mart"), kStockTables);
        QString message;
        int rows = 0;
        QVERIFY2(CatalogueRenewal::renew(File::Stock, renewed, local, source, &message, &rows),
                 qPrintable(message));
        StockItems items;
        QVERIFY(items.RefreshDataSource(local));
        QVERIFY(items.firstRowMatching(QStringLiteral("MONT ŞİŞME SİYAH")) >= 0);
        QVERIFY(rows > 0);

        // Without the units' table, and with a damaged row: refused, said, kept.
        const QByteArray before = [&] {
            QFile f(local);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        writeTextFile(renewed, QStringLiteral("paket-mart"),
                      {QStringLiteral("StokKartlar"), QStringLiteral("Gurup")});
        QVERIFY(!CatalogueRenewal::renew(File::Stock, renewed, local, source, &message));
        QVERIFY2(message.contains(QStringLiteral("Birim")), qPrintable(message));
        QFile damaged(renewed);
        QVERIFY(damaged.open(QIODevice::Append));
        damaged.write("[Birim]\nBirimAdi\n\"ADET\",\"fazla\"\n");
        damaged.close();
        QVERIFY(!CatalogueRenewal::renew(File::Stock, renewed, local, source, &message));
        QVERIFY2(message.contains(QStringLiteral("Stok.txt")), qPrintable(message));
        // Not a catalogue text at all: said as the source's kind of file.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("bir fatura, katalog değil\n");
        damaged.close();
        QVERIFY(!CatalogueRenewal::renew(File::Stock, renewed, local, source, &message));
        QVERIFY2(message.contains(QStringLiteral("katalog metni değil")), qPrintable(message));
        QFile after(local);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(TstCatalogueSource)
#include "tst_catalogue_source.moc"
