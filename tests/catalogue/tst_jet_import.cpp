#include "catalogue/catalogue_build.h"
#include "catalogue/catalogue_renewal.h"
#include "catalogue/database.h"
#include "catalogue/local_catalogue.h"
#include "catalogue/stock_items.h"
#include "support/catalogue_fixture.h"
#include "support/small_disk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using File = LocalCatalogue::File;

namespace
{

// Our value in the text form of the fixtures' CSV dumps (made by an independent reader).
bool sameAsDump(const QVariant &ours, const QString &dump, const QString &type)
{
    // A null string in the dump stands for a database null, while an empty but non-null string is
    // an empty text. Nulls are settled first on both sides, because converting a null would give
    // 0, false or "" and could match a real value.
    if (dump.isNull())
        return ours.isNull();
    if (ours.isNull())
        return false;
    // Only "1" counts as true in the dump; whatever else it holds is compared as false.
    if (type.startsWith(QLatin1String("YESNO")))
        return ours.toBool() == (dump == QLatin1String("1"));
    if (type.startsWith(QLatin1String("DATETIME")))
        return ours.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) == dump;
    // qFuzzyCompare works relative to the size of its arguments, so near zero almost nothing
    // matches: 0 against 1e-15 fails. Adding 1 to both sides compares 1 with 1.000000000000001,
    // which passes.
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("INTEGER")))
        return qFuzzyCompare(ours.toDouble() + 1.0, dump.toDouble() + 1.0);
    return ours.toString() == dump;
}

// Replaces the whole file. The bytes are flushed when f goes out of scope, so a reader process
// started afterwards sees them all. A failing QVERIFY marks the test as failed but returns only
// from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives the same empty array for a file that cannot be opened and for an empty one. Where that
// difference matters, use contentOf.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes an executable shell script that plays the part of the reader program, and returns its
// path. The owner's execute permission is needed because the script is started directly as a
// program.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A finding kept as the bytes it changes in a file of ../shared/fixtures; empty when that
// file is absent (`base` names it).
QByteArray patched(const QString &patchPath, QString *base)
{
    QByteArray bytes;
    // The "# base:" line must come before the changes: until it has loaded some bytes, change
    // lines are passed over. Other lines starting with # are remarks.
    for (const QByteArray &line : readFile(patchPath).split('\n')) {
        if (line.startsWith("# base: ")) {
            *base = QString::fromUtf8(line.mid(8).trimmed());
            const QString path = Fixture::shared(*base);
            bytes = path.isEmpty() ? QByteArray() : readFile(path);
        } else if (!line.isEmpty() && !line.startsWith('#') && !bytes.isEmpty()) {
            // A line such as "16 00ff" overwrites bytes 16 and 17. The same number of bytes goes
            // out as comes in, so the file keeps its length and later offsets stay right. A change
            // that would run past the end is skipped, and a line without a second word changes
            // nothing.
            const QList<QByteArray> words = line.split(' ');
            const qsizetype offset = words.value(0).toLongLong();
            const QByteArray change = QByteArray::fromHex(words.value(1));
            if (offset + change.size() <= bytes.size())
                bytes.replace(offset, change.size(), change);
        }
    }
    // Empty also when the patch has no base line or cannot be read; the caller treats that as a
    // reason to skip.
    return bytes;
}

// Like readFile, but a file that cannot be opened reads as "(yok)", so a catalogue that has
// vanished never compares equal to an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(yok)");
}

} // namespace

class TstJetImport : public QObject
{
    Q_OBJECT
  private slots:
    // Every table, field and value as the independent reader dumped them, in order.
    // clang-format off
    void importKeepsEverything_data()
    {
        QTest::addColumn<QString>("mdb");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("dumps");
        QTest::newRow("small Stok") << "small/Stok.Mdb" << int(File::Stock) << QStringList{"StokKartlar", "Birim", "Gurup"} << QStringList{"small/StokKartlar.csv", "small/Birim.csv", "small/Gurup.csv"};
        QTest::newRow("small Cari") << "small/Cari.Mdb" << int(File::Accounts) << QStringList{"CariKartlar"} << QStringList{"small/CariKartlar.csv"};
        QTest::newRow("small Cari-bos") << "small/Cari-bos.Mdb" << int(File::Accounts) << QStringList{"CariKartlar"} << QStringList{"small/Cari-bos_CariKartlar.csv"};
        QTest::newRow("mart Stok") << "paket-mart/Stok.Mdb" << int(File::Stock) << QStringList{"StokKartlar", "Birim", "Gurup"} << QStringList{"paket-mart/StokKartlar.csv", "paket-mart/Birim.csv", "paket-mart/Gurup.csv"};
        QTest::newRow("mart Cari") << "paket-mart/Cari.Mdb" << int(File::Accounts) << QStringList{"CariKartlar"} << QStringList{"paket-mart/CariKartlar.csv"};
    }
    // clang-format on
    void importKeepsEverything()
    {
        QFETCH(QString, mdb);
        QFETCH(int, kind);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, dumps);
        QTemporaryDir dir;
        const QString db = Fixture::importInto(dir, File(kind), Fixture::data(mdb));
        for (int t = 0; t < tables.size(); ++t) {
            const Fixture::Csv csv = Fixture::readCsv(Fixture::data(dumps[t]));
            const Fixture::Table table = Fixture::table(db, tables[t]);
            QVERIFY(table.ok);
            // The item names' sort key follows the Jet file's own fields.
            const bool keyed = tables[t] == QLatin1String("StokKartlar");
            QCOMPARE(table.fields.size(), csv.header.size() + (keyed ? 1 : 0));
            for (int f = 0; f < csv.header.size(); ++f)
                QCOMPARE(table.fields[f], csv.header[f]);
            if (keyed)
                QCOMPARE(table.fields[csv.header.size()], QStringLiteral("StokAdiSira"));
            QCOMPARE(table.rows.size(), csv.rows.size());
            for (int r = 0; r < table.rows.size(); ++r) {
                for (int f = 0; f < csv.header.size(); ++f) {
                    const QVariant v = table.rows[r][f];
                    QVERIFY2(sameAsDump(v, csv.rows[r][f], table.types[f]),
                             qPrintable(QStringLiteral("%1 row %2 %3: %4 vs %5")
                                            .arg(tables[t])
                                            .arg(r)
                                            .arg(csv.header[f], v.toString(), csv.rows[r][f])));
                }
            }
        }
    }

    void keepsJetTypes()
    {
        QTemporaryDir dir;
        const QString path =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        QString error;
        const auto db = Database::open(path, &error);
        QVERIFY(db);
        QStringList types;
        for (const Database::Column &c : db->columns(QStringLiteral("StokKartlar")))
            types << c.name + QLatin1Char(' ') + c.declaredType.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(types.mid(0, 3),
                 (QStringList{"StokKodu TEXT(20)", "StokAdi TEXT(60)", "Barkod TEXT(30)"}));
        QVERIFY(types.contains(QStringLiteral("KdvOrani LONG")));
        QVERIFY(types.contains(QStringLiteral("AlisTarihi DATETIME")));
        QVERIFY(types.contains(QStringLiteral("Aciklama MEMO")));
        QVERIFY(types.contains(QStringLiteral("MinStok DOUBLE")));
        QVERIFY(types.contains(QStringLiteral("Fiyat CURRENCY")));
        QVERIFY(types.contains(QStringLiteral("StokGizle YESNO")));

        // Values come back typed: a long Memo whole, a null Barkod null, dates as dates.
        const Fixture::Table items = Fixture::table(path, QStringLiteral("StokKartlar"));
        const auto named = [&items](const char *name) {
            return items.rowWhere(QStringLiteral("StokAdi"), QString::fromUtf8(name));
        };
        QVERIFY(named("ÇARŞAF TAKIMI") >= 0);
        QCOMPARE(items.value(named("ÇARŞAF TAKIMI"), QStringLiteral("Aciklama")).toString().size(),
                 5588);
        const int towels = named("HAVLU BORNOZ SETİ");
        QCOMPARE(items.value(towels, QStringLiteral("AlisTarihi")).toDateTime().date(),
                 QDate(1899, 12, 30));
        QCOMPARE(items.value(towels, QStringLiteral("Barkod")).toString(),
                 QStringLiteral("0012345678905"));
        const int buttons = named("DÜĞME ÇEŞİTLERİ");
        QVERIFY(buttons >= 0);
        QVERIFY(items.value(buttons, QStringLiteral("Barkod")).isNull());
        QCOMPARE(items.value(buttons, QStringLiteral("Miktar")).toDouble(), -2.0);
        QCOMPARE(items.value(buttons, QStringLiteral("StokGizle")).typeId(), QMetaType::Bool);
    }

    void jet3ReadsTurkishCodePage()
    {
        const QString sample = Fixture::shared(QStringLiteral("jet3/testIndexCodesV1997.mdb"));
        const QString mixed = Fixture::shared(QStringLiteral("jet3/testV1997.mdb"));
        if (sample.isEmpty() || mixed.isEmpty())
            QSKIP("../shared/fixtures/jet3 is absent: Jet3 samples not checked");
        QTemporaryDir dir;
        const Fixture::Table codes = Fixture::table(
            Fixture::readJet(dir, sample, QStringLiteral("codes.db")), QStringLiteral("Table1"));
        QCOMPARE(codes.rows.size(), 275);
        // Bytes D0 DD DE F0 FD FE of the Turkish code page.
        const QStringList expected = {"AAĞAA", "AAİAA", "AAŞAA", "AAğAA", "AAıAA", "AAşAA"};
        const QStringList rows = {"row208", "row221", "row222", "row240", "row253", "row254"};
        for (int i = 0; i < rows.size(); ++i) {
            const int row = codes.rowWhere(QStringLiteral("name"), rows[i]);
            QVERIFY(row >= 0);
            QCOMPARE(codes.value(row, QStringLiteral("data")).toString(), expected[i]);
        }
        // row600's value is marked null in the row's null mask.
        QVERIFY(codes
                    .value(codes.rowWhere(QStringLiteral("name"), QStringLiteral("row600")),
                           QStringLiteral("data"))
                    .isNull());

        const Fixture::Table table = Fixture::table(
            Fixture::readJet(dir, mixed, QStringLiteral("mixed.db")), QStringLiteral("Table1"));
        QVERIFY(!table.rows.isEmpty());
        const int last = int(table.rows.size()) - 1;
        QCOMPARE(table.value(last, QStringLiteral("A")).toString(), QStringLiteral("abcdefg"));
        QCOMPARE(table.value(last, QStringLiteral("C")).toInt(), 2);
        QCOMPARE(table.value(last, QStringLiteral("D")).toInt(), 222);
        QCOMPARE(table.value(last, QStringLiteral("E")).toInt(), 333333333);
        QCOMPARE(table.value(last, QStringLiteral("F")).toDouble(), 444.555);
        QCOMPARE(table.value(last, QStringLiteral("G")).toDateTime().date(), QDate(1974, 9, 21));
        QCOMPARE(table.value(last, QStringLiteral("H")).toDouble(), 3.5);
        QCOMPARE(table.value(last, QStringLiteral("I")).toBool(), true);
    }

    // libmdb binds a null and an empty text alike; the row's null mask tells them apart.
    // The same row with its mask bit set holds an empty text.
    void emptyTextIsNotNull()
    {
        const QString sample = Fixture::shared(QStringLiteral("jet3/testIndexCodesV1997.mdb"));
        if (sample.isEmpty())
            QSKIP("../shared/fixtures/jet3 is absent: null mask not checked");
        QTemporaryDir dir;
        QByteArray bytes = readFile(sample);
        const QByteArray row = QByteArray::fromHex("02726f7736303007070102"
                                                   "01");
        const qsizetype at = bytes.indexOf(row);
        QVERIFY(at > 0);
        bytes[at + row.size() - 1] = 0x03; // "data" is present, with no characters
        const QString jet = dir.filePath(QStringLiteral("empty.mdb"));
        writeFile(jet, bytes);
        const Fixture::Table table = Fixture::table(
            Fixture::readJet(dir, jet, QStringLiteral("empty.db")), QStringLiteral("Table1"));
        const int found = table.rowWhere(QStringLiteral("name"), QStringLiteral("row600"));
        QVERIFY(found >= 0);
        QVERIFY(!table.value(found, QStringLiteral("data")).isNull());
        QCOMPARE(table.value(found, QStringLiteral("data")).toString(), QString());
    }

    // A damaged file ends as a clear message naming it, and the catalogue it was meant to
    // replace stays as it was.
    // clang-format off
    void damagedFilesLeaveCatalogueUntouched_data()
    {
        QTest::addColumn<QString>("source");   // a fixture, or a damage made here
        QTest::addColumn<QString>("expected"); // part of the message
        // These two crashed the Jet library (a table without a page map); the reader now
        // looks before the library walks it.
        QTest::newRow("catalogue without page map (Stok)") << "corrupt/Stok-segv.Mdb" << "MSysObjects tablosu okunamadı";
        QTest::newRow("catalogue without page map (Cari)") << "corrupt/Cari-segv.Mdb" << "MSysObjects tablosu okunamadı";
        QTest::newRow("truncated") << "corrupt/Stok-truncated.Mdb" << "bozuk";
        QTest::newRow("not Jet") << "corrupt/not-jet.Mdb" << "Jet";
        QTest::newRow("empty file") << "make:empty" << "Jet";
        QTest::newRow("half of a file") << "make:half" << "Stok.Mdb";
        QTest::newRow("last data page zeroed") << "make:zero-page" << "bozuk";
        QTest::newRow("accounts file as stock") << "small/Cari.Mdb" << "StokKartlar tablosu yok";
    }
    // clang-format on
    void damagedFilesLeaveCatalogueUntouched()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QString jet = dir.filePath(QStringLiteral("Stok.Mdb"));
        const QByteArray good = readFile(Fixture::data(QStringLiteral("small/Stok.Mdb")));
        if (source == QLatin1String("make:empty")) {
            writeFile(jet, QByteArray());
        } else if (source == QLatin1String("make:half")) {
            writeFile(jet, good.left(good.size() / 2));
        } else if (source == QLatin1String("make:zero-page")) {
            QByteArray damaged = good;
            int last = -1;
            for (int page = 0; page * 4096 < damaged.size(); ++page)
                if (damaged[page * 4096] == 0x01)
                    last = page;
            QVERIFY(last > 0);
            damaged.replace(last * 4096, 4096, QByteArray(4096, '\0'));
            writeFile(jet, damaged);
        } else {
            jet = Fixture::data(source);
        }

        const QString target = dir.filePath(QStringLiteral("Stok.db"));
        writeFile(target, "the catalogue in use");
        HelperProcessJetReader reader = Fixture::reader(30000);
        QString message;
        QVERIFY(!LocalCatalogue::importFile(File::Stock, jet, target, reader, &message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.contains(QFileInfo(jet).fileName()), qPrintable(message));
        QCOMPARE(readFile(target), QByteArray("the catalogue in use"));
        QCOMPARE(QDir(dir.path())
                     .entryList({QStringLiteral("*.staging*"), QStringLiteral("*.partial")},
                                QDir::Files),
                 QStringList());
    }

    // clang-format off
    void readerThatHangsOrDies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hangs") << QByteArray("exec sleep 30") << "zaman sınırını";
        QTest::newRow("killed") << QByteArray("kill -SEGV $$") << "okuyucu durdu";
        QTest::newRow("fails quietly") << QByteArray("exit 3") << "okuyucu durdu";
        QTest::newRow("says ok, writes nothing") << QByteArray("printf 'TABLE StokKartlar 41 41\\nDONE\\n'") << "yazılamadı";
    }
    // clang-format on
    void readerThatHangsOrDies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        HelperProcessJetReader reader(script(dir, QStringLiteral("reader"), body), 1000);
        const QString target = dir.filePath(QStringLiteral("Stok.db"));
        QString message;
        QVERIFY(!LocalCatalogue::importFile(File::Stock,
                                            Fixture::data(QStringLiteral("small/Stok.Mdb")), target,
                                            reader, &message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("Stok.Mdb")));
        QVERIFY(!QFile::exists(target));

        HelperProcessJetReader missing(dir.filePath(QStringLiteral("no-such-reader")));
        QVERIFY(!LocalCatalogue::importFile(File::Stock,
                                            Fixture::data(QStringLiteral("small/Stok.Mdb")), target,
                                            missing, &message));
        QVERIFY2(message.contains(QStringLiteral("okuyucu program bulunamadı")),
                 qPrintable(message));
    }

    // What the fuzzing campaign found (tests/data/fuzz; scripts/fuzz): each ends as a
    // message about the file, neither a crash of the reader nor a wait for its time limit,
    // and the catalogue stays as it was. A finding made from a file that may not be copied
    // here is kept as the bytes it changes ("<offset> <hex bytes>" lines under a "# base:"
    // line naming the file in ../shared/fixtures).
    void fuzzFindingsEndCleanly_data()
    {
        QTest::addColumn<QString>("finding");
        const QDir folder(Fixture::data(QStringLiteral("fuzz")));
        const QStringList findings = folder.entryList(QDir::Files, QDir::Name);
        QVERIFY(!findings.isEmpty());
        for (const QString &name : findings)
            if (name != QLatin1String("README.md"))
                QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void fuzzFindingsEndCleanly()
    {
        QFETCH(QString, finding);
        QTemporaryDir dir;
        const QString jet = dir.filePath(QStringLiteral("Stok.Mdb"));
        if (finding.endsWith(QLatin1String(".patch"))) {
            QString base;
            const QByteArray bytes = patched(finding, &base);
            if (bytes.isEmpty())
                QSKIP(
                    qPrintable(base + QStringLiteral(" is absent: ../shared/fixtures is needed")));
            writeFile(jet, bytes);
        } else {
            QVERIFY(QFile::copy(finding, jet));
        }
        const QString target = dir.filePath(QStringLiteral("Stok.db"));
        writeFile(target, "the catalogue in use");
        HelperProcessJetReader reader = Fixture::reader(60000);
        QString message;
        QVERIFY(!LocalCatalogue::importFile(File::Stock, jet, target, reader, &message));
        QVERIFY2(message.contains(QStringLiteral("Stok.Mdb")), qPrintable(message));
        for (const char *notThis : {"okuyucu durdu", "zaman sınırını", "izin verilmeyen"})
            QVERIFY2(!message.contains(QString::fromUtf8(notThis)), qPrintable(message));
        QCOMPARE(readFile(target), QByteArray("the catalogue in use"));
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("Stok.Mdb"), QStringLiteral("Stok.db")}));
    }

    // The catalogue folder's disk fills at the first install, while the reader writes or
    // while the file is indexed: the operator reads that the disk is full, not that the
    // file is damaged, and nothing is left half-written.
    void fullDiskIsNamed_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("said");
        QTest::newRow("reader's output") << qint64(64 * 1024)
                                         << "Stok.Mdb katalog dosyasına aktarılamadı: disk dolu "
                                            "(64,00 KiB yazılabildi, 0 bayt boş)";
        QTest::newRow("indexing") << qint64(160 * 1024)
                                  << "Stok.Mdb okundu ama dizinlenemedi: "
                                     "disk dolu (";
    }
    void fullDiskIsNamed()
    {
        QFETCH(qint64, room);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const SmallDisk disk(dir.path(), room); // the catalogue file takes about 96 KiB
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        HelperProcessJetReader reader = Fixture::reader();
        QString message;
        QVERIFY(!LocalCatalogue::importFile(
            File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")),
            dir.filePath(QStringLiteral("Stok.db")), reader, &message));
        QVERIFY2(message.contains(said), qPrintable(message));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // The catalogue folder's disk fills while the renewed file is built beside the live
    // one: the disk is named with the room the new file needs, the live file stays as it
    // was and whole, and nothing is left beside it.
    void fullDiskDuringRenewal()
    {
        QTemporaryDir dir;
        const SmallDisk disk(dir.path(), 224 * 1024); // room for one catalogue file, not two
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        HelperProcessJetReader reader = Fixture::reader();
        const QString live = dir.filePath(QStringLiteral("Stok.db"));
        QString message;
        QVERIFY2(LocalCatalogue::importFile(File::Stock,
                                            Fixture::data(QStringLiteral("small/Stok.Mdb")), live,
                                            reader, &message),
                 qPrintable(message));
        const QByteArray before = contentOf(live);
        QTemporaryDir work;
        const QString jet = work.filePath(QStringLiteral("Stok.Mdb"));
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("paket-mart/Stok.Mdb")), jet));
        QVERIFY(!CatalogueRenewal::renew(File::Stock, jet, live, reader, &message));
        QVERIFY2(message.startsWith(live + QStringLiteral(" güncellenemedi: disk dolu (yeni "
                                                          "katalog dosyası için ")),
                 qPrintable(message));
        QCOMPARE(contentOf(live), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stok.db")});
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stok.Mdb")});
        const std::unique_ptr<Database> db = Database::open(live, &message);
        QVERIFY(db);
        Statement check(*db, QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.step());
        QCOMPARE(check.value(0, QStringLiteral("TEXT")).toString(), QStringLiteral("ok"));
    }

    // The reader's word is checked: what it wrote must hold as many rows as it reported
    // and as the Jet file's definition states.
    // clang-format off
    void readerCountsChecked_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a row gone after the read")
            << QByteArray("/usr/bin/python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"DELETE FROM Birim WHERE rowid=1\"); c.commit()' \"$out.partial\"")
            << "Birim tablosunda 5 kayıt olmalı, 4 yazıldı";
        QTest::newRow("more reported than defined")
            << QByteArray("true") << "Gurup tablosunda 7 kayıt olmalı, 6 yazıldı";
    }
    // clang-format on
    void readerCountsChecked()
    {
        QFETCH(QByteArray, after);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray real = QFile::encodeName(QStringLiteral(VELMORA_JET_READER));
        // The real reader (the output is the last argument), its report passed on (the second case
        // alters Gurup's line).
        QByteArray body = "for out; do :; done\n\"" + real +
                          "\" \"$@\" > \"$out.report\" || exit $?\n" + after + "\n";
        body += QTest::currentDataTag() == QByteArray("more reported than defined")
                    ? "sed 's/^TABLE Gurup 6 6$/TABLE Gurup 6 7/' \"$out.report\""
                    : "cat \"$out.report\"";
        HelperProcessJetReader reader(script(dir, QStringLiteral("reader"), body));
        const QString target = dir.filePath(QStringLiteral("Stok.db"));
        QString message;
        QVERIFY(!LocalCatalogue::importFile(File::Stock,
                                            Fixture::data(QStringLiteral("small/Stok.Mdb")), target,
                                            reader, &message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("bozuk")));
        QVERIFY(!QFile::exists(target));
    }

    // A table definition the reader cannot write (two fields of one name) is a damaged
    // file, named, not a write failure.
    void damagedDefinitionSaysDamaged()
    {
        QTemporaryDir dir;
        QByteArray jet = readFile(Fixture::data(QStringLiteral("small/Stok.Mdb")));
        const QByteArray ozel2 = QByteArray("O\0z\0e\0l\0002\0", 10);
        QCOMPARE(jet.count(ozel2), 1);
        jet.replace(ozel2, QByteArray("O\0z\0e\0l\0001\0", 10));
        const QString path = dir.filePath(QStringLiteral("Stok.Mdb"));
        writeFile(path, jet);
        HelperProcessJetReader reader = Fixture::reader();
        QString message;
        QVERIFY(!LocalCatalogue::importFile(
            File::Stock, path, dir.filePath(QStringLiteral("Stok.db")), reader, &message));
        QVERIFY2(message.contains(QStringLiteral("Stok.Mdb bozuk")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("yazılamadı")), qPrintable(message));
    }

    // A reader whose station is killed dies with it; a start cleans up the staging files
    // such a run left behind, and not those of a running station.
    void readerDiesWithItsStation()
    {
        const QString big = Fixture::shared(QStringLiteral("big/Stok.Mdb"));
        if (big.isEmpty())
            QSKIP("../shared/fixtures/big is absent: a reader busy long enough needs it");
        QTemporaryDir dir;
        // A staging name of a station that no longer runs. What the killed reader leaves under it
        // must be gone after the cleaning at the end.
        const QString out = dir.filePath(QStringLiteral("Stok.db.staging-999999-1"));
        QProcess station; // stands for the station: starts the reader and is killed
        // The shell starts the reader in the background, prints its process id ($!) and waits. The
        // wait matters: it keeps the shell alive as the reader's parent until the test kills it.
        station.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("\"%1\" \"%2\" \"%3\" & echo $!; wait")
                                       .arg(QStringLiteral(VELMORA_JET_READER), big, out)});
        QVERIFY(station.waitForReadyRead(5000));
        const qint64 reader = station.readLine().trimmed().toLongLong();
        QVERIFY(reader > 0);
        QTest::qWait(300);
        // Signal 0 sends nothing and only asks whether the process exists. If the reader had
        // already finished by itself, its absence later would prove nothing.
        QCOMPARE(kill(static_cast<pid_t>(reader), 0), 0); // reading
        // SIGKILL cannot be caught, so the shell has no chance to stop its child; the reader has
        // to end without being told.
        kill(static_cast<pid_t>(station.processId()), SIGKILL);
        station.waitForFinished();
        // kill fails once the process is gone. An ended process that nobody has collected still
        // answers signal 0, so the wait also covers the moment until the orphan's new parent
        // collects it.
        QVERIFY(
            QTest::qWaitFor([reader] { return kill(static_cast<pid_t>(reader), 0) != 0; }, 3000));

        writeFile(dir.filePath(QStringLiteral("Stok.db.staging")), "old");
        writeFile(dir.filePath(QStringLiteral("Stok.db.staging-999999-2-journal")), "journal");
        // stagingName gives the name this process would use itself. As this process is running,
        // the file counts as in use and must survive the cleaning.
        const QString mine = CatalogueBuild::stagingName(dir.filePath(QStringLiteral("Cari.db")));
        writeFile(mine, "in use");
        writeFile(dir.filePath(QStringLiteral("notlar.staging.txt")), "the shop's own"); // kept
        LocalCatalogue::removeLeftovers(dir.path());
        // The exact list shows both sides: the old staging files and their journal are gone, while
        // the file in use and a file that merely has "staging" in its name remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QFileInfo(mine).fileName(), QStringLiteral("notlar.staging.txt")}));
    }

    void firstInstallFindsAnySpelling()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("small/Stok.Mdb")),
                            dir.filePath(QStringLiteral("STOK.MDB"))));
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("small/Cari.Mdb")),
                            dir.filePath(QStringLiteral("cari.mdb"))));
        LocalCatalogue catalogue(dir.path());
        HelperProcessJetReader reader = Fixture::reader();
        QVERIFY(catalogue.needsInstall(reader));
        QCOMPARE(catalogue.installFromSource(reader), QStringList());
        QVERIFY(!catalogue.needsInstall(reader));
        QVERIFY(catalogue.hasLocal(File::Stock));
        QVERIFY(catalogue.hasLocal(File::Accounts));

        // The same content again (copied anew, another time): nothing is rebuilt.
        const QByteArray before = readFile(catalogue.localPath(File::Stock));
        const QString jet = dir.filePath(QStringLiteral("STOK.MDB"));
        QFile::remove(jet);
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("small/Stok.Mdb")), jet));
        QFile touched(jet);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addDays(1),
                                    QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(!catalogue.needsInstall(reader));
        QCOMPARE(catalogue.installFromSource(reader), QStringList());
        QCOMPARE(readFile(catalogue.localPath(File::Stock)), before);

        // A damaged newer file: tried, named in the message, the old catalogue kept.
        QFile::remove(jet);
        writeFile(dir.filePath(QStringLiteral("Stok.Mdb")), "not a database");
        QVERIFY(catalogue.needsInstall(reader));
        const QStringList messages = catalogue.installFromSource(reader);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("Stok.Mdb")), qPrintable(messages[0]));
        QCOMPARE(readFile(catalogue.localPath(File::Stock)), before);

        // A newer good file replaces the stock catalogue; the accounts stay as they were.
        const QByteArray accounts = readFile(catalogue.localPath(File::Accounts));
        QFile::remove(dir.filePath(QStringLiteral("Stok.Mdb")));
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("paket-mart/Stok.Mdb")), jet));
        QCOMPARE(catalogue.installFromSource(reader), QStringList());
        QCOMPARE(
            listedNames(catalogue.localPath(File::Stock)).count(QStringLiteral("MONT ŞİŞME SİYAH")),
            1);
        QCOMPARE(readFile(catalogue.localPath(File::Accounts)), accounts);
        QVERIFY(!catalogue.needsInstall(reader));
    }

    void bigCatalogue()
    {
        const QString big = Fixture::shared(QStringLiteral("big/Stok.Mdb"));
        if (big.isEmpty())
            QSKIP("../shared/fixtures/big is absent: volume import not checked");
        QTemporaryDir dir;
        const QString path = Fixture::importInto(dir, File::Stock, big);
        StockItems items;
        QVERIFY(items.RefreshDataSource(path));
        QCOMPARE(items.count(), 189780);
    }

    // Any SQLite tool opens the catalogue files: the stock shell counts, inserts and
    // renames, and lists the items by the stored key in the station's order. What it added
    // or renamed takes its Turkish place once the station has prepared the file, as every
    // start does.
    void stockSqliteShellReadsAndWrites()
    {
        QTemporaryDir dir;
        const QString stock =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        const QString accounts = Fixture::importInto(
            dir, File::Accounts, Fixture::data(QStringLiteral("small/Cari.Mdb")));
        const QString byKey = QStringLiteral("SELECT StokAdi FROM StokKartlar WHERE StokGizle = 0 "
                                             "ORDER BY StokAdiSira, StokAdi, rowid");
        QCOMPARE(shell(stock, QStringLiteral("SELECT count(*) FROM StokKartlar")),
                 QStringList{QStringLiteral("41")});
        QCOMPARE(shell(accounts, QStringLiteral("SELECT count(*) FROM CariKartlar")),
                 QStringList{QStringLiteral("20")});
        QCOMPARE(shell(stock, byKey), listedNames(stock));

        shell(stock, QStringLiteral("INSERT INTO StokKartlar (StokKodu, StokAdi, Barkod) VALUES "
                                    "('Y1', 'ÇANTA DERİ', '111'); UPDATE StokKartlar SET "
                                    "StokAdi = 'AAA ÖNDE' WHERE StokAdi = 'TÜL PERDE'"));
        shell(accounts, QStringLiteral("INSERT INTO CariKartlar (Unvan, Gurup) VALUES ('Zehra "
                                       "Yeni', 'Eleman')"));
        QCOMPARE(shell(stock, QStringLiteral("SELECT count(*) FROM StokKartlar")),
                 QStringList{QStringLiteral("42")});
        // Until the next start the rows without a key list first, in the same order here.
        const QStringList keyless = listedNames(stock);
        QCOMPARE(keyless.mid(0, 2), (QStringList{"AAA ÖNDE", "ÇANTA DERİ"}));
        QCOMPARE(shell(stock, byKey), keyless);

        QCOMPARE(LocalCatalogue(dir.path()).prepareLocalFiles(), QStringList());
        const QStringList listed = listedNames(stock);
        QCOMPARE(shell(stock, byKey), listed);
        QCOMPARE(listed.first(), QStringLiteral("AAA ÖNDE"));
        const int bag = listed.indexOf(QStringLiteral("ÇANTA DERİ"));
        QCOMPARE(listed.at(bag - 1), QStringLiteral("CEKET YÜN KAŞE")); // c, then ç
        QCOMPARE(listed.at(bag + 1), QStringLiteral("ÇARŞAF TAKIMI"));
        QVERIFY(readStaff(accounts, nullptr)
                    .value_or(QStringList())
                    .contains(QStringLiteral("Zehra Yeni")));
    }

    // A healthy catalogue file with a row another tool added, where its sort key cannot
    // be written: the start says why, not that the file may be damaged.
    // clang-format off
    void healthyFileNotCalledDamaged_data()
    {
        QTest::addColumn<QString>("folder"); // what keeps the key from being written
        QTest::addColumn<QString>("said");
        QTest::newRow("disk full") << "full" << "Stok.db hazırlanamadı: disk dolu";
        QTest::newRow("read-only folder") << "read-only" << "Stok.db hazırlanamadı: dosya ya da klasörü salt okunur";
    }
    // clang-format on
    void healthyFileNotCalledDamaged()
    {
        QFETCH(QString, folder);
        QFETCH(QString, said);
        // The catalogue is built and changed in an ordinary folder and only then copied to the
        // restricted one, where neither step could be done.
        QTemporaryDir source;
        const QString built = Fixture::importInto(source, File::Stock,
                                                  Fixture::data(QStringLiteral("small/Stok.Mdb")));
        // The added row has no sort key, which gives the start something to write; without it the
        // start would have no reason to touch the file.
        shell(built, QStringLiteral("INSERT INTO StokKartlar (StokKodu, StokAdi, Barkod) VALUES "
                                    "('Y1', 'ÇANTA DERİ', '111')"));
        QTemporaryDir dir;
        const QString stock = dir.filePath(QStringLiteral("Stok.db"));
        // Held outside the branches so that the restriction lasts until the end of the test. Being
        // declared after dir, both are released before the temporary folder is removed.
        std::unique_ptr<SmallDisk> full;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (folder == QLatin1String("full")) {
            // Rounds up to whole 4096-byte pages: 98304 bytes give 24 pages, 98305 give 25. The
            // copy fits, and nothing is left for whatever has to be written beside or into it.
            const qint64 pages = (QFileInfo(built).size() + 4095) / 4096;
            full = std::make_unique<SmallDisk>(dir.path(), pages * 4096); // the file, no more
            if (!full->mounted())
                QSKIP(qPrintable(full->whyNot()));
            // The small disk has to be in place before the copy, so that the file lies on it. In
            // the other branch the copy comes first, since the folder takes no new file once it is
            // read-only.
            QVERIFY(QFile::copy(built, stock));
        } else {
            QVERIFY(QFile::copy(built, stock));
            readOnly = std::make_unique<ReadOnlyFolder>(dir.path());
            if (!readOnly->mounted())
                QSKIP(qPrintable(readOnly->whyNot()));
        }
        const QStringList problems = LocalCatalogue(dir.path()).prepareLocalFiles();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(said), qPrintable(problems.first()));
        QVERIFY2(!problems.first().contains(QStringLiteral("bozuk")), qPrintable(problems.first()));
        // The failed write must leave a sound file with all 42 rows, the one still without a key
        // included.
        QCOMPARE(shell(stock, QStringLiteral("PRAGMA integrity_check")),
                 QStringList{QStringLiteral("ok")});
        QCOMPARE(shell(stock, QStringLiteral("SELECT count(*) FROM StokKartlar")),
                 QStringList{QStringLiteral("42")});
    }

    // A file of an earlier version (no sort key, an index in the station's own collation)
    // is brought up to date by the next start, keeping its rows and order.
    void earlierFileBroughtUpToDate()
    {
        QTemporaryDir dir;
        const QString stock =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        const QStringList before = listedNames(stock);
        {
            // The braces close this connection before prepareLocalFiles opens the file, so the two
            // do not get in each other's way.
            QString error;
            const auto db = Database::open(stock, &error);
            // The order matters: SQLite refuses to drop a column that an index or trigger still
            // uses, so those go first. The statements run through Database and not the shell,
            // because the last one names the TURKISH collation, which the stock shell does not
            // know.
            for (const char *sql :
                 {"DROP TRIGGER \"StokKartlar_AdDegisti\"", "DROP INDEX \"StokKartlar_Liste\"",
                  "DROP INDEX \"StokKartlar_SirasizAd\"",
                  "ALTER TABLE StokKartlar DROP COLUMN StokAdiSira",
                  "CREATE INDEX \"StokKartlar_Listed\" ON StokKartlar (StokGizle, StokAdi COLLATE "
                  "TURKISH)"})
                QVERIFY2(db->exec(QString::fromUtf8(sql), {}, &error), qPrintable(error));
        }
        // The station's list comes in the same order without the key column too, so the file can
        // be read before it is brought up to date.
        QCOMPARE(listedNames(stock), before);
        QCOMPARE(LocalCatalogue(dir.path()).prepareLocalFiles(), QStringList());
        // The shell can sort by the key again, so the column is back and filled in for the rows
        // that were already there.
        QCOMPARE(shell(stock, QStringLiteral("SELECT StokAdi FROM StokKartlar WHERE StokGizle = 0 "
                                             "ORDER BY StokAdiSira, StokAdi, rowid")),
                 before);
        QCOMPARE(listedNames(stock), before);
        // Once up to date, a start writes nothing.
        const QByteArray upToDate = readFile(stock);
        QCOMPARE(LocalCatalogue(dir.path()).prepareLocalFiles(), QStringList());
        // Comparing the bytes finds even a write that would leave all the rows the same.
        QCOMPARE(readFile(stock), upToDate);
    }

    // A write killed before it changed the file leaves a journal with nothing to undo:
    // the next start removes it, and the catalogue reads as before.
    void staleJournalRemovedAtStart()
    {
        QTemporaryDir dir;
        const QString stock =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        const QStringList before = listedNames(stock);
        // SQLite takes a file of this name beside the database for a rollback journal. A journal
        // whose header is all zeros holds nothing to play back, so removing it loses no data.
        writeFile(stock + QStringLiteral("-journal"), QByteArray(512, '\0'));
        QCOMPARE(LocalCatalogue(dir.path()).prepareLocalFiles(), QStringList());
        QVERIFY(!QFile::exists(stock + QStringLiteral("-journal")));
        QCOMPARE(listedNames(stock), before);
    }

  private:
    // Runs the stock SQLite shell on a file; its output lines.
    static QStringList shell(const QString &file, const QString &sql)
    {
        // Works from outside the station's code, to show what another tool sees. If sqlite3 is
        // missing, takes longer than 30 seconds or reports an error, the test is marked as failed
        // and the list is empty; the calling test runs on from there.
        QProcess sqlite;
        // With -bail the shell stops at the first failing statement, so a later one in the same
        // text does not run after an error.
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file, sql});
        if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) {
            QTest::qFail(qPrintable(QStringLiteral("sqlite3: %1")
                                        .arg(QString::fromUtf8(sqlite.readAllStandardError()))),
                         __FILE__, __LINE__);
            return {};
        }
        // Empty lines are dropped, chiefly the one after the last newline. A row whose only value
        // is empty or null would disappear as well, so queries should return something visible in
        // each row.
        return QString::fromUtf8(sqlite.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList listedNames(const QString &stock)
    {
        StockItems items;
        QString error;
        if (!items.RefreshDataSource(stock, 0, &error))
            qWarning("%s", qPrintable(error));
        QStringList names;
        for (int row = 0; row < items.count(); ++row)
            names << items.names().at(row);
        return names;
    }
};

// Runs with a QCoreApplication, so neither a display nor a window system is needed. The .moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstJetImport)
#include "platform/jet_reader/helper_process_reader.h"
#include "tst_jet_import.moc"
