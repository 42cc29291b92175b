/*
 * Checks that settings survive being written, reread and refused by the disk. Each test makes its
 * own temporary folder and passes it to SettingsStore, so no test sees another's file. Where a
 * value must have reached the disk, a second store is opened on the same folder and name and asked
 * for it, since the first could answer from memory. The last test adds a fault between two rounds
 * of writes, then removes it and expects flush() to save what was held back.
 */
#include "settings/settings_store.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace SettingKeys;

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The helpers under the plain private label are therefore not run as tests.
class TstSettingsStore : public QObject
{
    Q_OBJECT
  private slots:
    void emptyStoreGivesDefaults()
    {
        QTemporaryDir dir;
        SettingsStore store(QStringLiteral("Velmora Vovarid"), dir.path());
        QCOMPARE(store.ReadSetting(ChosenSlot), QStringLiteral("0"));
        QCOMPARE(store.ReadSetting(BarcodeSizeIndex), QStringLiteral("0"));
        QCOMPARE(store.ReadSetting(ChosenSalesperson), QStringLiteral("0"));
        QCOMPARE(store.ReadSetting(MinimumSalePercent), QStringLiteral("0"));
        QCOMPARE(store.ReadSetting(LogoPath), QString());
        QCOMPARE(store.ReadSetting(PackageName), QString());
        QCOMPARE(store.ReadSetting(ServerAddress),
                 QStringLiteral("\\\\127.0.0.1\\VedodedeVavu\\01"));
        QCOMPARE(store.ReadSetting(LayoutUnlockedFlag), QStringLiteral("False"));
        // Slot indexes count from 0 while the default captions count from 1: index 2 gives
        // "3.Yazıcı".
        QCOMPARE(store.ReadSetting(QString::fromUtf8(kMainSection), slotKey(kSlotName, 2),
                                   defaultSlotName(2)),
                 QStringLiteral("3.Yazıcı"));
        // Reading stores nothing.
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void valuesRoundTripThroughTheFile()
    {
        QTemporaryDir dir;
        {
            SettingsStore store(QStringLiteral("Velmora Vovarid"), dir.path());
            QVERIFY(store.WriteSetting(MinimumSalePercent, SettingsStore::fromReal(12.5)));
            QVERIFY(store.WriteSetting(ChosenSalesperson, QStringLiteral("-1")));
            // An empty value is stored on purpose, to be told apart below from a key that was
            // never written.
            QVERIFY(store.WriteSetting(LogoPath, QString()));
            QVERIFY(store.WriteSetting(LayoutUnlockedFlag, SettingsStore::fromBoolean(true)));
            // Non-ASCII letters, a comma and double quotes in one value: characters that an
            // ini-style file has to encode or quote to give back unchanged.
            QVERIFY(store.WriteSetting(QString::fromUtf8(kMainSection), slotKey(kSlotName, 0),
                                       QStringLiteral("Kasa Şükrü, \"arka\"")));
            QVERIFY(store.WriteSetting(KeyboardTop, SettingsStore::fromReal(1234.5)));
            // On disk before the call returned.
            QFile file(store.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("Sabit=True"));
        }
        // The first store is already destroyed here, so these values can come only from the file.
        SettingsStore again(QStringLiteral("Velmora Vovarid"), dir.path());
        // Reals are stored with a decimal comma and no grouping: 12.5 becomes "12,5" and 1234.5
        // becomes "1234,5". toReal must accept that same form.
        QCOMPARE(again.ReadSetting(MinimumSalePercent), QStringLiteral("12,5"));
        QCOMPARE(*SettingsStore::toReal(again.ReadSetting(MinimumSalePercent)), 12.5);
        QCOMPARE(again.ReadSetting(ChosenSalesperson), QStringLiteral("-1"));
        // Read by its raw key with the fallback "none", because LogoPath's own default is empty
        // too and would hide a lost value.
        QCOMPARE(again.ReadSetting(QString::fromUtf8(kMainSection), QStringLiteral("Logo"),
                                   QStringLiteral("none")),
                 QString());
        QCOMPARE(*SettingsStore::toBoolean(again.ReadSetting(LayoutUnlockedFlag)), true);
        QCOMPARE(again.ReadSetting(QString::fromUtf8(kMainSection), slotKey(kSlotName, 0), {}),
                 QStringLiteral("Kasa Şükrü, \"arka\""));
        QCOMPARE(again.ReadSetting(KeyboardTop), QStringLiteral("1234,5"));

        // Another executable name starts with an empty store.
        SettingsStore renamed(QStringLiteral("Velmora Kopya"), dir.path());
        // Same folder, different name: the name selects the file, so the 12,5 saved above must not
        // appear here.
        QCOMPARE(renamed.ReadSetting(MinimumSalePercent), QStringLiteral("0"));
    }

    // clang-format off
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boolean"); // -1 = does not read
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false any case") << "fALSE" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("minus one") << "-1" << 1;
        QTest::newRow("word") << "evet" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    // clang-format on
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(int, boolean);
        const std::optional<bool> b = SettingsStore::toBoolean(text);
        QCOMPARE(b.has_value(), boolean != -1);
        // An empty optional must not be dereferenced; for the -1 rows the check above is the whole
        // test.
        if (b)
            QCOMPARE(int(*b), boolean);
    }

    void integersAndReals()
    {
        // 99 stands for a failed parse, so a failure shows as a wrong number instead of reading an
        // empty optional.
        QCOMPARE(SettingsStore::toInteger(QStringLiteral("-1")).value_or(99), -1);
        // A fraction is refused, not rounded or cut to 2.
        QVERIFY(!SettingsStore::toInteger(QStringLiteral("2,5")));
        QVERIFY(!SettingsStore::toInteger(QStringLiteral("abc")));
        QVERIFY(!SettingsStore::toReal(QStringLiteral("abc")));
    }

    void brokenStoreNeverStopsTheProgram()
    {
        QTemporaryDir dir;
        // A folder where the file should be: cannot be read nor written.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Velmora Vovarid.ini")));
        SettingsStore store(QStringLiteral("Velmora Vovarid"), dir.path());
        QCOMPARE(store.ReadSetting(ChosenSlot), QStringLiteral("0"));
        QVERIFY(!store.WriteSetting(ChosenSlot, QStringLiteral("3")));

        // A file of garbage reads as defaults.
        QTemporaryDir dir2;
        QFile junk(dir2.filePath(QStringLiteral("Velmora Vovarid.ini")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte, at which a constructor
        // without a length would stop. The 16 bytes are 8 up to the first newline and 8 after it.
        junk.write(QByteArray("\x00\xff\xfe[[[=\n\x01\x02YazNo\n", 16));
        // Closing writes out QFile's buffer, so the store below finds the bytes on disk.
        junk.close();
        SettingsStore garbage(QStringLiteral("Velmora Vovarid"), dir2.path());
        QCOMPARE(garbage.ReadSetting(ChosenSlot), QStringLiteral("0"));
        // ... and takes new values, which are there at the next start.
        QVERIFY(garbage.WriteSetting(ChosenSlot, QStringLiteral("3")));
        QCOMPARE(
            SettingsStore(QStringLiteral("Velmora Vovarid"), dir2.path()).ReadSetting(ChosenSlot),
            QStringLiteral("3"));
    }

    // The settings folder locked or its disk full when the operator changes a slot: told at
    // once with the cause, the value in effect for the run, the file as it was (never
    // half-written), and both values written at the next chance once the fault is gone.
    void unsavedSettingIsToldKeptAndWrittenLater_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder") << "read-only"
                                          << "salt okunur";
        QTest::newRow("full disk") << "full"
                                   << "disk dolu";
    }
    void unsavedSettingIsToldKeptAndWrittenLater()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ayar"));
        QVERIFY(QDir().mkpath(folder));
        const QString printer = slotKey(kSlotPrinter, 1);
        const QString name = slotKey(kSlotName, 1);
        const QString main = QString::fromUtf8(kMainSection);
        // Declared before the store so that, if a check fails and returns early, the store is
        // destroyed while its disk still exists.
        std::unique_ptr<SmallDisk> disk;
        if (fault == QLatin1String("full")) {
            disk = std::make_unique<SmallDisk>(folder, 16 * 4096);
            if (!disk->mounted())
                QSKIP(qPrintable(disk->whyNot()));
        }
        auto store = std::make_unique<SettingsStore>(QStringLiteral("Velmora Vovarid"), folder);
        QStringList told;
        store->setWriteFailureHandler([&told](const QString &text) { told << text; });
        QVERIFY(store->WriteSetting(main, printer, QStringLiteral("eski-yazici")));
        QVERIFY(store->WriteSetting(main, name, QStringLiteral("Eski")));
        // The reference copy is taken after two good writes and before the fault, so any later
        // change to the file shows.
        const QByteArray before = contentOf(store->filePath());

        std::unique_ptr<ReadOnlyFolder> locked;
        const QString filler = folder + QStringLiteral("/doldur");
        if (disk) {
            fillDisk(filler);
        } else {
            locked = std::make_unique<ReadOnlyFolder>(folder);
            if (!locked->mounted())
                QSKIP(qPrintable(locked->whyNot()));
        }
        QVERIFY(!store->WriteSetting(main, printer, QStringLiteral("yeni-yazici")));
        QVERIFY(!store->WriteSetting(main, name, QStringLiteral("Kumaş")));
        // One message per refused write: the second failure is reported too, not merged with the
        // first.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().startsWith(QStringLiteral("Ayar kaydedilemedi: ")),
                 qPrintable(told.first()));
        QVERIFY2(told.first().contains(cause), qPrintable(told.first()));
        // The fallback is empty, so a value dropped after the failed write would show.
        QCOMPARE(store->ReadSetting(main, printer, {}), QStringLiteral("yeni-yazici"));
        QCOMPARE(store->ReadSetting(main, name, {}), QStringLiteral("Kumaş"));
        QCOMPARE(contentOf(store->filePath()), before);
        QVERIFY(!store->flush());

        // Each row needs just one of these two lines: with the full disk there is no lock to
        // release, and with the read-only folder no filler to delete.
        locked.reset();
        QFile::remove(filler);
        QVERIFY(store->flush()); // as at closing
        QVERIFY(!store->hasUnsaved());
        store.reset();
        const SettingsStore again(QStringLiteral("Velmora Vovarid"), folder);
        QCOMPARE(again.ReadSetting(main, printer, {}), QStringLiteral("yeni-yazici"));
        QCOMPARE(again.ReadSetting(main, name, {}), QStringLiteral("Kumaş"));
    }

  private:
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened distinct from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(yok)");
    }
    static void fillDisk(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // flush() is part of the condition because write() may only fill QFile's buffer; the full
        // disk can show first when the buffer is written out.
        while (file.write(block) == block.size() && file.flush()) {
        }
        file.close();
    }
};

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settings_store.moc"
