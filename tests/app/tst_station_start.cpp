/*
 * Runs the start-up catalogue load against a temporary folder filled with fixture databases. Each
 * test prepares its own folder, loads through one shared helper, then checks the lists and
 * problems that come back. Where a window is built, it gets those same lists, so its widgets can
 * be compared with the loaded data.
 */
#include "app/catalogue_window.h"
#include "app/station.h"
#include "support/catalogue_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

class TstStationStart : public QObject
{
    Q_OBJECT

    static void put(const QTemporaryDir &dir, const QString &fixture, const QString &as)
    {
        // A failed check returns from this helper only, so the calling test runs on. The copy also
        // fails if the target name already exists.
        QVERIFY(QFile::copy(Fixture::data(fixture), dir.filePath(as)));
    }

    // The catalogue and reader end with this call; data1 belongs to the caller, who can inspect
    // its recordset afterwards.
    static CatalogueLists start(const QTemporaryDir &dir, DataSource &data1)
    {
        LocalCatalogue catalogue(dir.path());
        HelperProcessJetReader reader = Fixture::reader();
        return loadCatalogue(catalogue, reader, data1);
    }

  private slots:
    void firstStartBuildsCatalogueAndLists()
    {
        QTemporaryDir dir;
        put(dir, QStringLiteral("small/Stok.Mdb"), QStringLiteral("Stok.Mdb"));
        // Lower-case extension, unlike the other test: the load must still find the file on a
        // case-sensitive file system.
        put(dir, QStringLiteral("small/Cari.Mdb"), QStringLiteral("Cari.mdb"));
        DataSource data1;
        const CatalogueLists lists = start(dir, data1);
        QCOMPARE(lists.problems, QStringList());
        QCOMPARE(lists.items.size(), 38);
        QCOMPARE(lists.staff.size(), 7);
        QCOMPARE(data1.Recordset()->AbsolutePosition(), 0);

        CatalogueWindow window(lists);
        auto *list = window.findChild<QListView *>(QStringLiteral("List1"));
        QCOMPARE(list->model()->rowCount(), 38);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("BERE ÖRME"));
    }

    void missingCatalogueNamesTheFolder()
    {
        QTemporaryDir dir;
        DataSource data1;
        const CatalogueLists lists = start(dir, data1);
        QVERIFY(lists.items.isEmpty());
        // Two absent files give one problem, which names both.
        QCOMPARE(lists.problems.size(), 1);
        QVERIFY(lists.problems[0].contains(dir.path()));
        QVERIFY(lists.problems[0].contains(QStringLiteral("Stok.Mdb ve Cari.Mdb")));
    }

    void damagedStockStillStartsWithStaff()
    {
        QTemporaryDir dir;
        put(dir, QStringLiteral("corrupt/Stok-segv.Mdb"), QStringLiteral("Stok.Mdb"));
        put(dir, QStringLiteral("small/Cari-bos.Mdb"), QStringLiteral("Cari.Mdb"));
        DataSource data1;
        const CatalogueLists lists = start(dir, data1);
        QVERIFY(lists.items.isEmpty());
        QVERIFY(lists.staff.isEmpty());
        QVERIFY(lists.problems.join(QLatin1Char('\n')).contains(QStringLiteral("Stok.Mdb")));
        const LocalCatalogue catalogue(dir.path());
        // Stok.Mdb was copied in, yet must not count as local after the failed load, while the
        // accounts file still does.
        QVERIFY(!catalogue.hasLocal(LocalCatalogue::File::Stock));
        QVERIFY(catalogue.hasLocal(LocalCatalogue::File::Accounts));

        CatalogueWindow window(lists);
        auto *staff = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
        // With no staff loaded, the first entry is this placeholder.
        QCOMPARE(staff->itemText(0), QStringLiteral("Eleman Yok"));
    }
};

// Supplies the QApplication that the widgets need.
QTEST_MAIN(TstStationStart)
#include "tst_station_start.moc"
