/*
 * Turns a Jet file into the station's SQLite catalogue file and brings existing catalogue files to
 * the layout the lists need. In run() the reader fills a staging file, checkCounts() and
 * checkTables() examine it, the caller's make step builds the new file, and putInPlace() renames
 * it over the target. Each step runs only if the ones before it left no problem text, so the
 * target is not touched until a complete file is ready. An empty message means success throughout.
 * prepareFile() stands apart from run() and works on an open database in one transaction.
 */
#include "catalogue_build.h"

#include "catalogue_shape.h"
#include "database.h"

#include "common/disk_space.h"
#include "common/logging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace CatalogueBuild
{
namespace
{

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Checks the staging file's tables and fields; returns the operator's message or "".
QString checkStaging(LocalCatalogue::File file, const QString &jetPath, const Database &db)
{
    // Reports the first lack it meets, in the order of the shape's tables. The message names the
    // file without its folder.
    const QString name = fileName(jetPath);
    for (const CatalogueShape::Table &t : CatalogueShape::tables(file)) {
        const QString table = db.tableName(t.name);
        if (table.isEmpty())
            return QStringLiteral("%1 içinde %2 tablosu yok.").arg(name, t.name);
        const QVector<Database::Column> columns = db.columns(table);
        if (columns.size() < t.minimumFields)
            return QStringLiteral("%1 içindeki %2 tablosunda %3 alan olmalı, %4 alan var.")
                .arg(name, table)
                .arg(t.minimumFields)
                .arg(columns.size());
        for (const QString &field : t.namedFields) {
            const bool present = std::any_of(columns.begin(), columns.end(), [&](const auto &c) {
                return c.name.compare(field, Qt::CaseInsensitive) == 0;
            });
            if (!present)
                return QStringLiteral("%1 içindeki %2 tablosunda %3 alanı yok.")
                    .arg(name, table, field);
        }
    }
    // The stock file is also held to a field's position, not just its presence. Positions count
    // from 0 in the code and from 1 in the message, so position 1 is reported as field 2.
    if (file == LocalCatalogue::File::Stock) {
        using namespace CatalogueShape;
        const QVector<Database::Column> columns = db.columns(db.tableName(kItems));
        if (columns[kNamePosition].name.compare(kName, Qt::CaseInsensitive) != 0)
            return QStringLiteral("%1 içindeki %2 tablosunda %3. alan %4 değil.")
                .arg(name, kItems)
                .arg(kNamePosition + 1)
                .arg(kName);
    }
    return {};
}

// The reader's detail ("count StokKartlar 12 41", "table Birim", "value T.F: …") in the
// operator's words.
QString damagedMessage(const QString &file, const QString &detail)
{
    // For "count StokKartlar 12 41" the words give 41 records expected and 12 readable. For "value
    // T.F: …" the part before the colon, "T.F", is named as the field. A count with fewer than
    // four words falls through to the plain table message, and an empty detail to the last one,
    // since value() yields an empty string past the end.
    const QStringList words = detail.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString code = words.value(0);
    const QString table = words.value(1).section(QLatin1Char(':'), 0, 0);
    if (code == QLatin1String("count") && words.size() >= 4)
        return QStringLiteral("%1 bozuk: %2 tablosunda %3 kayıt olmalı, %4 okunabildi.")
            .arg(file, table, words[3], words[2]);
    if (code == QLatin1String("empty"))
        return QStringLiteral("%1 bozuk: içinde okunabilen tablo yok.").arg(file);
    if (code == QLatin1String("value"))
        return QStringLiteral("%1 bozuk: %2 alanında okunamayan bir değer var.").arg(file, table);
    if (!table.isEmpty())
        return QStringLiteral("%1 bozuk: %2 tablosu okunamadı.").arg(file, table);
    return QStringLiteral("%1 bozuk, okunamadı.").arg(file);
}

// The catalogue file could not be written: a full disk is named, and a file the reader
// could not even create was not read.
QString writeFailureText(const QString &jet, const CatalogueRead &result)
{
    // The full disk is tested first, so it is named even when the detail also says that the file
    // could not be created.
    if (result.diskFull)
        return QStringLiteral("%1 katalog dosyasına aktarılamadı: disk dolu (%2 yazılabildi, %3 "
                              "boş).")
            .arg(jet, DiskSpace::sizeText(result.writtenBytes),
                 DiskSpace::sizeText(result.freeBytes));
    if (result.detail.startsWith(QLatin1String("cannot create")))
        return QStringLiteral("%1 okunmadı: katalog dosyası oluşturulamadı.").arg(jet);
    return QStringLiteral("%1 okundu ama katalog dosyası yazılamadı.").arg(jet);
}

} // namespace

QString readFailureMessage(const QString &jetPath, const CatalogueRead &result,
                           const CatalogueSource &source)
{
    const QString name = jetPath;
    switch (result.status) {
    case CatalogueRead::Status::Ok:
        return {};
    case CatalogueRead::Status::NotJet:
        return QStringLiteral("%1 açılamadı: %2 değil ya da okunamıyor.")
            .arg(name, source.fileKind());
    case CatalogueRead::Status::Damaged:
        return damagedMessage(name, result.detail);
    case CatalogueRead::Status::Crashed:
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 okunurken okuyucu durdu; dosya bozuk.").arg(name),
                          result.detail);
    case CatalogueRead::Status::TimedOut:
        // For this status the detail is the time limit itself and goes into the operator's text.
        return QStringLiteral("%1 okunması zaman sınırını (%2) aştı; dosya bozuk olabilir.")
            .arg(name, result.detail);
    case CatalogueRead::Status::WriteFailed:
        return toOperator(lcCatalogue, writeFailureText(name, result), result.detail);
    case CatalogueRead::Status::Stopped:
        return QStringLiteral("%1 okunması durduruldu; istasyon kapanıyor.").arg(name);
    case CatalogueRead::Status::Confined:
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 okunurken okuyucu izin verilmeyen bir işlem denedi "
                                         "ve durduruldu; dosya bozuk ya da zararlı.")
                              .arg(name),
                          result.detail);
    case CatalogueRead::Status::Unconfined:
        return toOperator(
            lcCatalogue,
            QStringLiteral("%1 okunmadı: okuyucu program korumaya alınamadı.").arg(name),
            result.detail);
    case CatalogueRead::Status::ReaderMissing:
        return toOperator(
            lcCatalogue,
            QStringLiteral("%1 okunamadı: okuyucu program bulunamadı (velmora-jet-reader).")
                .arg(name),
            result.detail);
    }
    // Reached only by a status without a case above. The empty text would read as success in
    // run(), so a new status needs its own case.
    return {};
}

namespace
{
// Flushes a file or a folder: on Linux a read-only descriptor is enough for fsync() on both.
// O_CLOEXEC keeps the descriptor out of programs started meanwhile.
bool syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

bool putInPlace(const QString &builtPath, const QString &targetPath, QString *error)
{
    // The rename is tried only after the bytes are on the disk; the other way round, a power cut
    // could leave the target's name on a file with missing content. rename() replaces the old file
    // in one step only within one file system, so the built file must lie on the target's.
    const bool ok =
        syncToDisk(builtPath) && std::rename(QFile::encodeName(builtPath).constData(),
                                             QFile::encodeName(targetPath).constData()) == 0;
    // errno is read before the removal, which may change it.
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(builtPath);
        return false;
    }
    // The rename itself survives a power cut once the folder is on the disk.
    syncToDisk(QFileInfo(targetPath).absolutePath());
    // The folder's flush does not count in the result: the target is already replaced, and false
    // would promise that it was left as it was.
    return true;
}

// run() hands this list to the reader and prepareFile() works from it too, so both deal with the
// same key fields. Tables without a sort key are left out.
QList<CatalogueSortKey> sortKeys(LocalCatalogue::File file)
{
    QList<CatalogueSortKey> keys;
    for (const CatalogueShape::Table &t : CatalogueShape::tables(file))
        if (!t.sortKey.isEmpty())
            keys << CatalogueSortKey{t.name, t.orderBy, t.sortKey};
    return keys;
}

// First collects the statements the file needs, then runs them together. A file already in order
// yields none and is not written to.
bool prepareFile(LocalCatalogue::File file, Database &db, QString *error)
{
    // Indexes of earlier versions named a collation only the station knows.
    QStringList statements;
    {
        // The block ends this query before any index is dropped; SQLite can refuse a drop while a
        // read on the same connection is unfinished. Indexes that SQLite makes by itself have no
        // sql text and do not match.
        Statement old(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                         "AND sql LIKE '%COLLATE TURKISH%'"));
        while (old.step())
            statements << QStringLiteral("DROP INDEX ") +
                              Database::quoted(old.value(0, QStringLiteral("TEXT")).toString());
    }
    for (const CatalogueSortKey &key : sortKeys(file)) {
        const QString table = Database::quoted(db.tableName(key.table));
        const QString keyField = Database::quoted(key.keyField);
        const QString field = Database::quoted(key.field);
        const QVector<Database::Column> columns = db.columns(db.tableName(key.table));
        const bool present = std::any_of(columns.begin(), columns.end(), [&](const auto &c) {
            return c.name.compare(key.keyField, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BLOB").arg(table, keyField);
        // Usually no name lacks its key: then a start writes nothing. The partial index
        // answers at once (left alone, the planner scans the whole list's index); without
        // it, or without the field, the keys are made anyway.
        const QString lacking =
            QStringLiteral(" WHERE %1 IS NULL AND %2 IS NOT NULL").arg(keyField, field);
        // SQLite rejects INDEXED BY when the named index is missing or cannot serve the query. The
        // statement is then invalid, which the test below takes as a reason to make the keys.
        Statement lacks(
            db, QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2")
                        .arg(table, Database::quoted(key.table + QStringLiteral("_SirasizAd"))) +
                    lacking + QStringLiteral(" LIMIT 1"));
        // One named row without a key is enough to add the update, and the same condition limits
        // the update to such rows. Rows whose name is NULL do not count as lacking. tr_sort_key is
        // not an SQLite function, so the connection must provide it.
        if (!present || !lacks.isValid() || lacks.step())
            statements << QStringLiteral("UPDATE %1 SET %2 = tr_sort_key(%3)")
                                  .arg(table, keyField, field) +
                              lacking;
    }
    for (const QString &sql : CatalogueShape::listIndexes(file)) {
        static const QRegularExpression named(QStringLiteral(R"re(IF NOT EXISTS "([^"]+)")re"));
        Statement known(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"));
        // The name is looked up although the SQL itself says IF NOT EXISTS: adding the statement
        // regardless would open a write transaction on every call.
        known.bind(1, named.match(sql).captured(1));
        if (!known.step())
            statements << sql;
    }
    if (statements.isEmpty())
        return true;
    // IMMEDIATE takes the write lock at once, so another writer makes the call fail here and not
    // halfway through.
    bool ok = db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, error);
    // The order matters: a key field is added before the update that fills it. After the first
    // failure the rest are skipped, so `error` keeps that failure's words.
    for (const QString &sql : statements)
        ok = ok && db.exec(sql, {}, error);
    ok = ok && db.exec(QStringLiteral("COMMIT"), {}, error);
    // Run without `error`, so the reason for the failure is not overwritten.
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

QString checkCounts(const QString &jetPath, const CatalogueRead &read, const Database &db)
{
    const QStringList staged = db.tableNames();
    // A table in the file that the reader did not report has no count to compare with, so it fails
    // the check outright.
    for (const QString &table : staged)
        if (!read.rowCounts.contains(table))
            return QStringLiteral("%1 bozuk: okuyucu %2 tablosunu bildirmedi.").arg(jetPath, table);
    for (auto it = read.rowCounts.cbegin(); it != read.rowCounts.cend(); ++it) {
        Statement count(db, QStringLiteral("SELECT count(*) FROM ") + Database::quoted(it.key()));
        // A table that cannot be counted gives -1, as does a missing definition below, so neither
        // passes for an empty table.
        const qint64 rows = count.step() ? count.int64(0) : -1;
        const int defined = read.definedCounts.value(it.key(), -1);
        // All three numbers must agree. With 41 reported and 41 defined but 12 rows in the file,
        // the message says 41 expected and 12 written.
        if (rows != it.value() || defined != it.value())
            return QStringLiteral("%1 bozuk: %2 tablosunda %3 kayıt olmalı, %4 yazıldı.")
                .arg(jetPath, it.key())
                .arg(defined)
                .arg(rows);
    }
    return {};
}

QString checkTables(LocalCatalogue::File file, const QString &jetPath, const Database &db)
{
    return checkStaging(file, jetPath, db);
}

// The process id separates running processes, the counter the calls within one; it is atomic, so
// threads get different names too. For target "stok.db" in process 812 the first name is
// "stok.db.staging-812-1". Lying beside the target, the file can be renamed over it.
QString stagingName(const QString &targetPath)
{
    static std::atomic_int counter{0};
    return QStringLiteral("%1.staging-%2-%3")
        .arg(targetPath)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

// Blocks until the reader has finished. Of the steps only `readDone` may be left empty: the others
// are called without a test, and an empty std::function throws.
QString run(LocalCatalogue::File file, const QString &jetPath, const QString &targetPath,
            CatalogueSource &reader, const Steps &steps)
{
    const CatalogueRead read = reader.read(jetPath, steps.staging, sortKeys(file));
    if (read.status != CatalogueRead::Status::Ok)
        return readFailureMessage(jetPath, read, reader); // the reader leaves nothing behind
    if (steps.readDone)
        steps.readDone();
    QString problem;
    QString made;
    {
        // This block closes the staging database before its file is removed or renamed below.
        QString error;
        std::unique_ptr<Database> staged = Database::open(steps.staging, &error);
        // `notOpened` must return a text that is not empty: the checks below use `problem` alone
        // to tell whether `staged` may be dereferenced.
        if (!staged)
            problem = steps.notOpened(error);
        if (problem.isEmpty())
            problem = checkCounts(jetPath, read, *staged);
        if (problem.isEmpty())
            problem = checkTables(file, jetPath, *staged);
        if (problem.isEmpty())
            made = steps.make(*staged, read, &problem);
    }
    // If a check failed, `made` is still empty and the staging file goes. If `make` returned the
    // staging file itself, it is kept, because it is the file to be put in place.
    if (made != steps.staging)
        QFile::remove(steps.staging);
    QString error;
    if (problem.isEmpty() && !putInPlace(made, targetPath, &error))
        problem = steps.notPlaced(error);
    // Clears a file that came back together with a problem text. After a failed putInPlace() it is
    // already gone, and removing it again does nothing.
    if (!problem.isEmpty() && !made.isEmpty())
        QFile::remove(made);
    return problem;
}

} // namespace CatalogueBuild
