// An update while the operator works. The renewal is held at each of its steps while the
// operator touches an item, searches and prints: every answer comes from one whole
// catalogue, the old one until the station moves to the new one. The catalogue is far
// larger than SQLite's page cache, and holds two items of one name; the package inserts an
// item before them, so every row after it moves.
#include "catalogue/catalogue_renewal.h"
#include "catalogue/database.h"
#include "sale/label_inputs.h"
#include "support/ftp_fixture.h"

#include <QAbstractButton>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

using namespace FtpFixture;

namespace
{

const QString kTwin = QStringLiteral("ÇİFT ADLI ÜRÜN"); // two items of this name
const QString kNewBeforeTwins = QStringLiteral("ÇİFT ADLI");
constexpr int kScaledItems = 30000;

struct Item {
    QString barkod;
    QString price; // as the price field shows it
};
// The second of the two items of one name, in the shop's catalogue and in the package.
const Item kOldTwin{QStringLiteral("8699999000028"), QStringLiteral("222")};
const Item kNewTwin{QStringLiteral("8699999000028"), QStringLiteral("223")};

std::unique_ptr<Database> openFile(const QString &path)
{
    QString error;
    std::unique_ptr<Database> db = Database::open(path, &error);
    if (!db)
        qWarning("%s", qPrintable(error));
    return db;
}

// The scaled items "ÜRÜN 00001" … and the two of one name, added to a stock file.
bool addItems(const QString &stock)
{
    std::unique_ptr<Database> db = openFile(stock);
    QString error;
    const bool ok =
        db &&
        db->exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO StokKartlar (StokKodu, StokAdi, Barkod, Fiyat, gFiyat, "
                     "StokGizle, StokAdiSira) SELECT printf('S%05d', i), printf('ÜRÜN %05d', i), "
                     "printf('868%010d', i), 10 + i % 90, 5, 0, tr_sort_key(printf('ÜRÜN %05d', "
                     "i)) FROM n"),
                 {kScaledItems}, &error) &&
        db->exec(QStringLiteral("INSERT INTO StokKartlar (StokKodu, StokAdi, Barkod, Fiyat, "
                                "gFiyat, StokGizle, StokAdiSira) VALUES ('T1', ?1, "
                                "'8699999000011', 111, 50, 0, tr_sort_key(?1)), ('T2', ?1, ?2, "
                                "?3, 50, 0, tr_sort_key(?1))"),
                 {kTwin, kOldTwin.barkod, kOldTwin.price.toInt()}, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return ok;
}

// The package's stock: the shop's, with new prices for the two of one name and an item
// whose name comes just before theirs.
QString makePackageStock(const QString &stock, const QString &folder)
{
    const QString package = folder + QStringLiteral("/package-stock.db");
    QFile::remove(package);
    QFile::copy(stock, package);
    std::unique_ptr<Database> db = openFile(package);
    QString error;
    if (!db ||
        !db->exec(QStringLiteral("UPDATE StokKartlar SET Fiyat = Fiyat + 1 WHERE StokAdi = ?"),
                  {kTwin}, &error) ||
        !db->exec(QStringLiteral("INSERT INTO StokKartlar (StokKodu, StokAdi, Barkod, Fiyat, "
                                 "gFiyat, StokGizle, StokAdiSira) VALUES ('T0', ?1, "
                                 "'8699999000035', 99, 50, 0, tr_sort_key(?1))"),
                  {kNewBeforeTwins}, &error))
        qWarning("%s", qPrintable(error));
    return package;
}

int rowOf(const Station &s, const QString &name, int nth = 0)
{
    const TextColumn &names = s.form->saleLine().itemNames();
    for (int row = 0; row < names.size(); ++row)
        if (names.at(row) == name && nth-- == 0)
            return row;
    return -1;
}

// A touch on the list's row, as the operator makes it.
void touchRow(Station &s, int row)
{
    auto *list = s.child<QListView>("List1");
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

QMessageBox *shownMessage(Station &s)
{
    for (QMessageBox *box : s.form->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// Where the renewal is held.
enum class Hold { StockCopy, StockInPlace, StaffCopy };

// Holds the update's worker thread inside the copy (told by its progress reports) until
// the test lets go.
struct CopyHold {
    QSemaphore entered;
    QSemaphore leave;
    bool stock = false;              // hold the stock file's copy, else the staff file's
    bool done = false;               // the worker's
    ~CopyHold() { leave.release(); } // a test that fails while holding lets go
    void attach(UpdateRun &run)
    {
        QObject::connect(
            &run, &UpdateRun::progress, &run,
            [this](qint64, qint64 total) {
                const bool isStock = total > 1000;
                if (QThread::currentThread() == qApp->thread() || done || isStock != stock)
                    return;
                done = true;
                entered.release();
                leave.acquire();
            },
            Qt::DirectConnection);
    }
};

// The shop's catalogue scaled, the station started on it, the package's stock ready.
void prepare(Station &s)
{
    Fixture::importInto(s.folder, LocalCatalogue::File::Stock,
                        s.folder.filePath(QStringLiteral("Stok.Mdb")));
    QVERIFY(addItems(s.folder.filePath(QStringLiteral("Stok.db"))));
    s.updateReader.replaceStock(
        makePackageStock(s.folder.filePath(QStringLiteral("Stok.db")), s.work.path()));
    writeFtpSettings(s);
}

// Starts the update and holds it at `hold`; false when it did not get there.
bool startHeld(Station &s, Hold hold, CopyHold &copy)
{
    if (hold == Hold::StockInPlace)
        s.updateReader.holdBefore(QStringLiteral("Cari.Mdb"));
    copy.stock = hold == Hold::StockCopy;
    if (hold != Hold::StockInPlace)
        copy.attach(s.update);
    QSignalSpy finished(&s.update, &UpdateRun::finished);
    s.state.setPackageName(QStringLiteral("mart"));
    QTest::mouseClick(s.child<QPushButton>("Command3"), Qt::LeftButton);
    const bool held = QTest::qWaitFor(
        [&] {
            return !finished.isEmpty() || (hold == Hold::StockInPlace ? s.updateReader.isHolding()
                                                                      : copy.entered.tryAcquire());
        },
        60000);
    if (!finished.isEmpty())
        qWarning("the update ended unheld: %s",
                 qPrintable(finished.first().at(1).toStringList().join(QLatin1Char(' '))));
    return held && finished.isEmpty();
}

void letGo(Station &s, CopyHold &copy)
{
    s.updateReader.release();
    copy.leave.release();
}

} // namespace

Q_DECLARE_METATYPE(Hold)

class TstUpdateUnderSale : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (!listening(kPort))
            QSKIP("no FTP server on 127.0.0.1: run scripts/services/ftp start");
    }

    void touchSearchAndPrintWhileHeld_data()
    {
        QTest::addColumn<Hold>("hold");
        QTest::newRow("during the stock copy") << Hold::StockCopy;
        QTest::newRow("stock in place, staff not yet read") << Hold::StockInPlace;
        QTest::newRow("during the staff copy") << Hold::StaffCopy;
    }
    void touchSearchAndPrintWhileHeld()
    {
        QFETCH(Hold, hold);
        Station s;
        prepare(s);
        s.startAndActivate();
        const int twin = rowOf(s, kTwin, 1);
        QVERIFY(twin > 0);
        QSignalSpy finished(&s.update, &UpdateRun::finished);
        std::optional<Label::Inputs> printed;
        QObject::connect(s.session, &StationSession::labelPrinted, s.session,
                         [&](const LabelJob::Request &request) { printed = request.inputs; });
        CopyHold copy;
        const auto letGoAtTheEnd = qScopeGuard([&] { s.updateReader.release(); });
        QVERIFY(startHeld(s, hold, copy));

        // A touch selects exactly the touched item of the catalogue the list shows.
        touchRow(s, twin);
        QVERIFY2(!shownMessage(s), qPrintable(shownMessage(s) ? shownMessage(s)->text() : ""));
        QCOMPARE(s.form->saleLine().barkod().toString(), kOldTwin.barkod);
        QCOMPARE(s.form->saleLine().field(SaleLine::Price), kOldTwin.price);

        // Its label carries its own barcode and price.
        s.form->setFieldText(SaleLine::Quantity, QStringLiteral("2"));
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(printed, 30000);
        QCOMPARE(printed->barkod.toString(), kOldTwin.barkod);
        QCOMPARE(printed->price, kOldTwin.price);
        QCOMPARE(printed->item, kTwin);

        // A search finds the item it names, with that item's values.
        s.session->searchFieldTouched(QString());
        s.session->searchFieldTouched(QStringLiteral("ÜRÜN 2345"));
        QCOMPARE(s.form->saleLine().itemName(), QStringLiteral("ÜRÜN 23450"));
        QCOMPARE(s.form->saleLine().barkod().toString(), QStringLiteral("8680000023450"));
        QVERIFY(!shownMessage(s));
        QVERIFY(finished.isEmpty());

        // Let go: the station moves to the new catalogue with its lists, in one step.
        letGo(s, copy);
        QSignalSpy reset(s.session, &StationSession::updateReset);
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(1).toStringList(), QStringList());
        QVERIFY(!reset.isEmpty() || reset.wait(10000));
        QVERIFY(rowOf(s, kNewBeforeTwins) >= 0);
        QCOMPARE(rowOf(s, kTwin, 1), twin + 1);
        touchRow(s, twin + 1);
        QCOMPARE(s.form->saleLine().barkod().toString(), kNewTwin.barkod);
        QCOMPARE(s.form->saleLine().field(SaleLine::Price), kNewTwin.price);
    }

    // "Bilgileri Güncelle" in the first seconds: the start-up's list is read while the
    // renewal is in its copy; the list is whole, and after the update the renewed one is.
    void startupReadDuringTheCopy()
    {
        Station s;
        prepare(s);
        s.readItemsInBackground = true;
        s.problems = s.runStartup();
        CopyHold copy;
        copy.stock = true;
        copy.attach(s.update);
        QSignalSpy finished(&s.update, &UpdateRun::finished);
        s.update.start(QStringLiteral("mart"));
        QVERIFY(QTest::qWaitFor([&] { return copy.entered.tryAcquire(); }, 60000));

        s.startWindow();
        QSignalSpy shown(s.form.get(), &MainWindow::itemsShown);
        QTRY_VERIFY_WITH_TIMEOUT(!s.session->listsPending(), 30000);
        QCOMPARE(s.form->saleLine().itemNames().size(), 38 + kScaledItems + 2);
        QVERIFY(s.session->selectItem(rowOf(s, kTwin, 1)));
        QCOMPARE(s.form->saleLine().field(SaleLine::Price), kOldTwin.price);

        QSignalSpy reset(s.session, &StationSession::updateReset);
        copy.leave.release();
        QVERIFY(finished.wait(60000));
        QVERIFY(!reset.isEmpty() || reset.wait(30000));
        QTRY_VERIFY(!s.session->listsPending());
        QCOMPARE(s.form->saleLine().itemNames().size(), 38 + kScaledItems + 3);
        QVERIFY(s.session->selectItem(rowOf(s, kTwin, 1)));
        QCOMPARE(s.form->saleLine().field(SaleLine::Price), kNewTwin.price);
    }

    // The update ends while the start-up's list is still on its way: the list that comes
    // is the renewed catalogue's, and each of its rows selects its own record.
    void updateEndsDuringTheStartupRead()
    {
        Station s;
        prepare(s);
        s.readItemsInBackground = true;
        s.start();
        QVERIFY(s.session->listsPending());
        // Renewed on this thread, told before the start-up's list can be taken in.
        QString message;
        QVERIFY2(CatalogueRenewal::renew(
                     LocalCatalogue::File::Stock, s.folder.filePath(QStringLiteral("Stok.Mdb")),
                     s.folder.filePath(QStringLiteral("Stok.db")), s.updateReader, &message),
                 qPrintable(message));
        QSignalSpy reset(s.session, &StationSession::updateReset);
        emit s.update.finished(true, {});
        QVERIFY(!reset.isEmpty() || reset.wait(30000));
        QTRY_VERIFY(s.form->saleLine().wholeListed() && !s.session->listsPending());
        const TextColumn &names = s.form->saleLine().itemNames();
        QCOMPARE(names.size(), 38 + kScaledItems + 3);
        QVERIFY(rowOf(s, kNewBeforeTwins) >= 0);
        for (int row = 0; row < names.size(); row += 97) {
            QVERIFY2(s.session->selectItem(row), qPrintable(names.at(row)));
            QCOMPARE(s.form->saleLine().itemName(), names.at(row));
        }
        QVERIFY(s.session->selectItem(rowOf(s, kTwin, 1)));
        QCOMPARE(s.form->saleLine().field(SaleLine::Price), kNewTwin.price);
    }

    // Closing during an update: the station says what is running and closes when it has
    // ended; or at once when the operator insists, the catalogue then as it was.
    void closingMidUpdate_data()
    {
        QTest::addColumn<bool>("insist");
        QTest::newRow("waits for the update") << false;
        QTest::newRow("closes at once") << true;
    }
    void closingMidUpdate()
    {
        QFETCH(bool, insist);
        auto s = std::make_unique<Station>();
        prepare(*s);
        s->startAndActivate();
        const QString stock = s->folder.filePath(QStringLiteral("Stok.db"));
        CopyHold copy;
        QVERIFY(startHeld(*s, Hold::StockCopy, copy));

        s->form->close();
        QVERIFY(s->form->isVisible());
        auto *box = s->form->findChild<QMessageBox *>(QStringLiteral("KapanisBekle"));
        QVERIFY(box && box->isVisible());
        QVERIFY2(box->text().contains(QStringLiteral("Katalog güncellemesi sürüyor.")),
                 qPrintable(box->text()));
        // "Açık Kalsın": nothing closes; the next close asks again.
        box->findChild<QAbstractButton *>(QStringLiteral("AcikKalsin"))->click();
        QTRY_VERIFY(!s->form->findChild<QMessageBox *>(QStringLiteral("KapanisBekle")));
        QVERIFY(s->form->isVisible());
        s->form->close();
        box = s->form->findChild<QMessageBox *>(QStringLiteral("KapanisBekle"));
        QVERIFY(box && box->isVisible());

        if (insist)
            box->findChild<QAbstractButton *>(QStringLiteral("HemenKapat"))->click();
        QVERIFY(s->form->isVisible() == !insist);
        letGo(*s, copy);
        QTRY_VERIFY_WITH_TIMEOUT(!s->form->isVisible(), 60000);
        QTRY_VERIFY(!s->update.isRunning());
        s->form.reset();
        s->assembly.reset();

        // Waited for: renewed. Stopped: the shop's catalogue whole, nothing left beside it.
        std::unique_ptr<Database> db = openFile(stock);
        QVERIFY(db);
        Statement price(*db, QStringLiteral("SELECT Fiyat FROM StokKartlar WHERE Barkod = ?"));
        price.bind(1, kOldTwin.barkod);
        QVERIFY(price.step());
        QCOMPARE(price.value(0, QStringLiteral("CURRENCY")).toDouble(),
                 (insist ? kOldTwin.price : kNewTwin.price).toDouble());
        const QStringList beside = QDir(s->folder.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : beside)
            QVERIFY2(!name.contains(QLatin1String(".staging")) &&
                         !name.endsWith(QLatin1String("-journal")),
                     qPrintable(name));
    }
};

QTEST_MAIN(TstUpdateUnderSale)
#include "tst_update_under_sale.moc"
