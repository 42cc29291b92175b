#include "local_catalogue.h"

#include "database.h"

#include "common/disk_space.h"
#include "common/logging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace
{

struct RequiredTable {
    const char *name;
    int minimumFields;
    QStringList fields;
};

QList<RequiredTable> requiredTables(LocalCatalogue::File file)
{
    if (file == LocalCatalogue::File::Stock)
        return {{"StokKartlar",
                 31,
                 {QStringLiteral("StokAdi"), QStringLiteral("Barkod"), QStringLiteral("Fiyat"),
                  QStringLiteral("gFiyat"), QStringLiteral("StokGizle")}},
                {"Birim", 1, {}},
                {"Gurup", 2, {}}};
    return {{"CariKartlar", 45, {QStringLiteral("Unvan"), QStringLiteral("Gurup")}}};
}

// The item list reads the visible items in name order from one index, names included;
// names without a key (added by another tool, or renamed: the trigger clears the key) are
// found by a partial index that is empty in the usual case.
QStringList indexStatements(LocalCatalogue::File file)
{
    if (file != LocalCatalogue::File::Stock)
        return {};
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_Liste\" ON \"StokKartlar\" "
                           "(\"StokGizle\", \"StokAdiSira\", \"StokAdi\")"),
            // A scanned code finds its item at once.
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_Barkod\" ON \"StokKartlar\" "
                           "(\"Barkod\")"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_SirasizAd\" ON "
                           "\"StokKartlar\" (\"StokAdi\") WHERE \"StokAdiSira\" IS NULL AND "
                           "\"StokAdi\" IS NOT NULL"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"StokKartlar_AdDegisti\" AFTER UPDATE "
                           "OF \"StokAdi\" ON \"StokKartlar\" BEGIN UPDATE \"StokKartlar\" SET "
                           "\"StokAdiSira\" = NULL WHERE rowid = NEW.rowid; END")};
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Checks the staging file's tables and fields; returns the operator's message or "".
QString checkStaging(LocalCatalogue::File file, const QString &jetPath, const Database &db)
{
    const QString name = fileName(jetPath);
    for (const RequiredTable &t : requiredTables(file)) {
        const QString table = db.tableName(QString::fromUtf8(t.name));
        if (table.isEmpty())
            return QStringLiteral("%1 içinde %2 tablosu yok.").arg(name, QString::fromUtf8(t.name));
        const QVector<Database::Column> columns = db.columns(table);
        if (columns.size() < t.minimumFields)
            return QStringLiteral("%1 içindeki %2 tablosunda %3 alan olmalı, %4 alan var.")
                .arg(name, table)
                .arg(t.minimumFields)
                .arg(columns.size());
        for (const QString &field : t.fields) {
            const bool present = std::any_of(columns.begin(), columns.end(), [&](const auto &c) {
                return c.name.compare(field, Qt::CaseInsensitive) == 0;
            });
            if (!present)
                return QStringLiteral("%1 içindeki %2 tablosunda %3 alanı yok.")
                    .arg(name, table, field);
        }
    }
    if (file == LocalCatalogue::File::Stock) {
        const QVector<Database::Column> columns =
            db.columns(db.tableName(QStringLiteral("StokKartlar")));
        if (columns[1].name.compare(QLatin1String("StokAdi"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("%1 içindeki StokKartlar tablosunda 2. alan StokAdi değil.")
                .arg(name);
    }
    return {};
}

// The reader's detail ("count StokKartlar 12 41", "table Birim", "value T.F: …") in the
// operator's words.
QString damagedMessage(const QString &file, const QString &detail)
{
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
QString writeFailureText(const QString &jet, const JetReadResult &result)
{
    if (result.diskFull)
        return QStringLiteral("%1 katalog dosyasına aktarılamadı: disk dolu (%2 yazılabildi, %3 "
                              "boş).")
            .arg(jet, DiskSpace::sizeText(result.writtenBytes),
                 DiskSpace::sizeText(result.freeBytes));
    if (result.detail.startsWith(QLatin1String("cannot create")))
        return QStringLiteral("%1 okunmadı: katalog dosyası oluşturulamadı.").arg(jet);
    return QStringLiteral("%1 okundu ama katalog dosyası yazılamadı.").arg(jet);
}

// What a catalogue file remembers of the Jet file it was made from, so that a newer Jet
// file put in its place is noticed. Kept in the catalogue file itself: it is renewed
// together with the tables, and an update that renews the tables leaves it alone.
const QString kSourceTable = QStringLiteral("CatalogueSource");

struct SourceMark {
    qint64 size = -1;
    qint64 modified = -1; // ms since the epoch
    QByteArray digest;    // SHA-256 of the content, hex
};

QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result().toHex();
}

SourceMark statOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch(), {}};
}

// ": disk dolu (… boş)" when `error` says the disk that holds `path` is full; else "".
QString fullDiskCause(const QString &error, const QString &path)
{
    if (!DiskSpace::saysFull(error))
        return {};
    return QStringLiteral(": disk dolu (%1 boş)")
        .arg(DiskSpace::sizeText(DiskSpace::freeBytes(path)));
}

SourceMark sourceMarkOf(const QString &jetPath)
{
    SourceMark mark = statOf(jetPath);
    mark.digest = digestOf(jetPath);
    return mark;
}

bool writeSourceMark(Database &db, const SourceMark &mark, QString *error)
{
    return db.exec(QStringLiteral("CREATE TABLE \"%1\" (Size INTEGER, Modified INTEGER, "
                                  "Sha256 TEXT)")
                       .arg(kSourceTable),
                   {}, error) &&
           db.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (?, ?, ?)").arg(kSourceTable),
                   {mark.size, mark.modified, QString::fromLatin1(mark.digest)}, error);
}

std::optional<SourceMark> readSourceMark(const QString &catalogueFile)
{
    QString error;
    std::unique_ptr<Database> db = Database::open(catalogueFile, &error);
    if (!db || db->tableName(kSourceTable).isEmpty())
        return std::nullopt;
    Statement st(*db,
                 QStringLiteral("SELECT Size, Modified, Sha256 FROM \"%1\"").arg(kSourceTable));
    if (!st.isValid() || !st.step())
        return std::nullopt;
    return SourceMark{st.int64(0), st.int64(1),
                      st.value(2, QStringLiteral("TEXT")).toString().toLatin1()};
}

} // namespace

LocalCatalogue::LocalCatalogue(QString programFolder) : m_folder(std::move(programFolder)) {}

QString LocalCatalogue::jetName(File file)
{
    return file == File::Stock ? QStringLiteral("Stok.Mdb") : QStringLiteral("Cari.Mdb");
}

QString LocalCatalogue::localPath(File file) const
{
    return m_folder +
           (file == File::Stock ? QStringLiteral("/Stok.db") : QStringLiteral("/Cari.db"));
}

bool LocalCatalogue::hasLocal(File file) const
{
    return QFileInfo(localPath(file)).isFile();
}

QString LocalCatalogue::findJetFile(const QString &folder, File file)
{
    const QString wanted = jetName(file);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    return {};
}

QString LocalCatalogue::readFailureMessage(const QString &jetPath, const JetReadResult &result)
{
    const QString name = jetPath;
    switch (result.status) {
    case JetReadResult::Status::Ok:
        return {};
    case JetReadResult::Status::NotJet:
        return QStringLiteral("%1 açılamadı: Access (Jet) veritabanı değil ya da okunamıyor.")
            .arg(name);
    case JetReadResult::Status::Damaged:
        return damagedMessage(name, result.detail);
    case JetReadResult::Status::Crashed:
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 okunurken okuyucu durdu; dosya bozuk.").arg(name),
                          result.detail);
    case JetReadResult::Status::TimedOut:
        return QStringLiteral("%1 okunması zaman sınırını (%2) aştı; dosya bozuk olabilir.")
            .arg(name, result.detail);
    case JetReadResult::Status::WriteFailed:
        return toOperator(lcCatalogue, writeFailureText(name, result), result.detail);
    case JetReadResult::Status::Stopped:
        return QStringLiteral("%1 okunması durduruldu; istasyon kapanıyor.").arg(name);
    case JetReadResult::Status::Confined:
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 okunurken okuyucu izin verilmeyen bir işlem denedi "
                                         "ve durduruldu; dosya bozuk ya da zararlı.")
                              .arg(name),
                          result.detail);
    case JetReadResult::Status::Unconfined:
        return toOperator(
            lcCatalogue,
            QStringLiteral("%1 okunmadı: okuyucu program korumaya alınamadı.").arg(name),
            result.detail);
    case JetReadResult::Status::ReaderMissing:
        return toOperator(
            lcCatalogue,
            QStringLiteral("%1 okunamadı: okuyucu program bulunamadı (velmora-jet-reader).")
                .arg(name),
            result.detail);
    }
    return {};
}

bool LocalCatalogue::importJet(File file, const QString &jetPath, const QString &targetPath,
                               JetFileReader &reader, QString *message)
{
    const QString staging = stagingName(targetPath);
    // The file's digest is taken while the reader reads it (on a core of its own, it
    // costs the operator no wait).
    std::future<SourceMark> mark = std::async(std::launch::async, sourceMarkOf, jetPath);
    const JetReadResult read = reader.read(jetPath, staging, sortKeys(file));
    if (read.status != JetReadResult::Status::Ok) {
        if (message)
            *message = readFailureMessage(jetPath, read);
        return false;
    }
    QString problem;
    {
        QString error;
        std::unique_ptr<Database> db = Database::open(staging, &error);
        if (!db) {
            problem = toOperator(
                lcCatalogue, QStringLiteral("%1 okundu ama sonucu açılamadı.").arg(jetPath), error);
        } else {
            problem = checkCounts(jetPath, read, *db);
            if (problem.isEmpty())
                problem = checkStaging(file, jetPath, *db);
            if (problem.isEmpty() && !writeSourceMark(*db, mark.get(), &error))
                problem = toOperator(lcCatalogue,
                                     QStringLiteral("%1 okundu ama katalog dosyası yazılamadı%2.")
                                         .arg(jetPath, fullDiskCause(error, staging)),
                                     error);
            if (problem.isEmpty() && !prepareFile(file, *db, &error))
                problem = toOperator(lcCatalogue,
                                     QStringLiteral("%1 okundu ama dizinlenemedi%2.")
                                         .arg(jetPath, fullDiskCause(error, staging)),
                                     error);
        }
    }
    QString error;
    if (problem.isEmpty() && !putInPlace(staging, targetPath, &error))
        problem = toOperator(
            lcCatalogue,
            QStringLiteral("%1 yerine konamadı%2.").arg(targetPath, fullDiskCause(error, staging)),
            error);
    if (!problem.isEmpty()) {
        QFile::remove(staging);
        if (message)
            *message = problem;
        return false;
    }
    return true;
}

namespace
{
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

bool LocalCatalogue::putInPlace(const QString &builtPath, const QString &targetPath, QString *error)
{
    const bool ok =
        syncToDisk(builtPath) && std::rename(QFile::encodeName(builtPath).constData(),
                                             QFile::encodeName(targetPath).constData()) == 0;
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(builtPath);
        return false;
    }
    // The rename itself survives a power cut once the folder is on the disk.
    syncToDisk(QFileInfo(targetPath).absolutePath());
    return true;
}

QList<JetSortKey> LocalCatalogue::sortKeys(File file)
{
    if (file == File::Stock)
        return {{QStringLiteral("StokKartlar"), QStringLiteral("StokAdi"),
                 QStringLiteral("StokAdiSira")}};
    return {};
}

bool LocalCatalogue::prepareFile(File file, Database &db, QString *error)
{
    // Indexes of earlier versions named a collation only the station knows.
    QStringList statements;
    {
        Statement old(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                         "AND sql LIKE '%COLLATE TURKISH%'"));
        while (old.step())
            statements << QStringLiteral("DROP INDEX ") +
                              Database::quoted(old.value(0, QStringLiteral("TEXT")).toString());
    }
    for (const JetSortKey &key : sortKeys(file)) {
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
        Statement lacks(
            db, QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2")
                        .arg(table, Database::quoted(key.table + QStringLiteral("_SirasizAd"))) +
                    lacking + QStringLiteral(" LIMIT 1"));
        if (!present || !lacks.isValid() || lacks.step())
            statements << QStringLiteral("UPDATE %1 SET %2 = tr_sort_key(%3)")
                                  .arg(table, keyField, field) +
                              lacking;
    }
    for (const QString &sql : indexStatements(file)) {
        static const QRegularExpression named(QStringLiteral(R"re(IF NOT EXISTS "([^"]+)")re"));
        Statement known(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"));
        known.bind(1, named.match(sql).captured(1));
        if (!known.step())
            statements << sql;
    }
    if (statements.isEmpty())
        return true;
    bool ok = db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, error);
    for (const QString &sql : statements)
        ok = ok && db.exec(sql, {}, error);
    ok = ok && db.exec(QStringLiteral("COMMIT"), {}, error);
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

// A write killed before it changed the file leaves a journal that no reader rolls back
// (it holds nothing to undo) and none removes. One small write of our own, under the
// write lock, lets SQLite take the journal over and remove it.
static bool clearStaleJournal(Database &db, QString *error)
{
    if (!QFileInfo::exists(db.path() + QStringLiteral("-journal")))
        return true;
    Statement version(db, QStringLiteral("PRAGMA user_version"));
    const qint64 value = version.step() ? version.int64(0) : 0;
    bool ok = db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, error) &&
              db.exec(QStringLiteral("PRAGMA user_version = %1").arg(value), {}, error) &&
              db.exec(QStringLiteral("COMMIT"), {}, error);
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

// A catalogue file that could not be made ready (its sort keys, indexes or an old journal
// written) is called damaged only when SQLite's own check finds it so: a full disk or a
// read-only file or folder is said as such, and the station sells from the file as it is.
static QString preparationProblem(const QString &path, Database *db, const QString &error)
{
    QString check;
    if (db) {
        Statement quick(*db, QStringLiteral("PRAGMA quick_check"));
        check = quick.step() ? quick.value(0, QStringLiteral("TEXT")).toString() : QString();
    }
    if (check != QLatin1String("ok"))
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 açılamadı ya da hazırlanamadı; katalog dosyası bozuk "
                                         "olabilir.")
                              .arg(path),
                          error + QStringLiteral("; quick_check: ") + check);
    QString cause;
    if (DiskSpace::saysFull(error))
        cause = QStringLiteral(": disk dolu (%1 boş)")
                    .arg(DiskSpace::sizeText(DiskSpace::freeBytes(path)));
    else if (error.contains(QLatin1String("readonly")))
        cause = QStringLiteral(": dosya ya da klasörü salt okunur");
    return toOperator(lcCatalogue,
                      QStringLiteral("%1 hazırlanamadı%2. Katalog sağlam, satış sürüyor; başka "
                                     "bir programla eklenen ürünler listenin başında görünür.")
                          .arg(path, cause),
                      error);
}

QStringList LocalCatalogue::prepareLocalFiles() const
{
    QStringList problems;
    for (File file : {File::Stock, File::Accounts}) {
        if (!hasLocal(file))
            continue;
        QString error;
        std::unique_ptr<Database> db = Database::open(localPath(file), &error);
        if (!db || !prepareFile(file, *db, &error) || !clearStaleJournal(*db, &error))
            problems << preparationProblem(localPath(file), db.get(), error);
    }
    return problems;
}

QString LocalCatalogue::checkCounts(const QString &jetPath, const JetReadResult &read,
                                    const Database &db)
{
    const QStringList staged = db.tableNames();
    for (const QString &table : staged)
        if (!read.rowCounts.contains(table))
            return QStringLiteral("%1 bozuk: okuyucu %2 tablosunu bildirmedi.").arg(jetPath, table);
    for (auto it = read.rowCounts.cbegin(); it != read.rowCounts.cend(); ++it) {
        Statement count(db, QStringLiteral("SELECT count(*) FROM ") + Database::quoted(it.key()));
        const qint64 rows = count.step() ? count.int64(0) : -1;
        const int defined = read.definedCounts.value(it.key(), -1);
        if (rows != it.value() || defined != it.value())
            return QStringLiteral("%1 bozuk: %2 tablosunda %3 kayıt olmalı, %4 yazıldı.")
                .arg(jetPath, it.key())
                .arg(defined)
                .arg(rows);
    }
    return {};
}

QString LocalCatalogue::checkTables(File file, const QString &jetPath, const Database &db)
{
    return checkStaging(file, jetPath, db);
}

QString LocalCatalogue::stagingName(const QString &targetPath)
{
    static std::atomic_int counter{0};
    return QStringLiteral("%1.staging-%2-%3")
        .arg(targetPath)
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

void LocalCatalogue::removeLeftovers(const QString &folder)
{
    // Only the station's own names: "<Stok|Cari>.<db|Mdb>.staging[-<pid>-<n>][.partial]"
    // and their SQLite journals, the bare ".staging" of earlier versions included; of those
    // only the ones whose process is gone.
    static const QRegularExpression leftover(
        QStringLiteral(R"(^(stok|cari)\.(db|mdb)\.staging(-(\d+)-\d+)?(\.partial)?(-journal)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = leftover.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(4).toLongLong();
        const bool ownerGone =
            pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (ownerGone && QFile::remove(dir.filePath(name)))
            qCInfo(lcCatalogue, "Removed %s left by a run that ended", qPrintable(name));
    }
}

bool LocalCatalogue::isStale(File file) const
{
    const QString jet = findJetFile(m_folder, file);
    if (jet.isEmpty() || !hasLocal(file))
        return false;
    const std::optional<SourceMark> made = readSourceMark(localPath(file));
    if (!made)
        return true; // made before its source was remembered: make it once more
    const SourceMark now = statOf(jet);
    if (now.size == made->size && now.modified == made->modified)
        return false;
    // Touched or copied again: only a different content counts.
    return digestOf(jet) != made->digest;
}

QList<LocalCatalogue::File> LocalCatalogue::filesToImport() const
{
    QList<File> files;
    for (File file : {File::Stock, File::Accounts})
        if (hasLocal(file) ? isStale(file) : !findJetFile(m_folder, file).isEmpty())
            files << file;
    return files;
}

QStringList LocalCatalogue::installFromJetFiles(JetFileReader &reader,
                                                const QList<File> &files) const
{
    // The files are apart from each other: read side by side, the small one costs no wait.
    std::vector<std::future<QString>> imports;
    for (File file : files)
        imports.push_back(std::async(std::launch::async, [this, file, &reader] {
            QString message;
            importJet(file, findJetFile(m_folder, file), localPath(file), reader, &message);
            return message;
        }));
    QStringList messages;
    for (std::future<QString> &import : imports)
        if (const QString message = import.get(); !message.isEmpty())
            messages << message;
    return messages;
}

QString LocalCatalogue::sourceMark(File file) const
{
    const std::optional<SourceMark> made = readSourceMark(localPath(file));
    if (!made)
        return {};
    return QStringLiteral("%1 %2 bayt, SHA-256 %3")
        .arg(jetName(file))
        .arg(made->size)
        .arg(QString::fromLatin1(made->digest.left(16)));
}
