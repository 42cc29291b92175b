#include "local_catalogue.h"

#include "catalogue_build.h"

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

QString LocalCatalogue::localPath(File file) const
{
    return m_folder + QLatin1Char('/') + CatalogueShape::localName(file);
}

bool LocalCatalogue::hasLocal(File file) const
{
    return QFileInfo(localPath(file)).isFile();
}

QString LocalCatalogue::sourceFile(File file, const CatalogueSource &source) const
{
    return findSourceFile(m_folder, source.fileName(file));
}

QString LocalCatalogue::findSourceFile(const QString &folder, const QString &name)
{
    const QString wanted = name;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    return {};
}

bool LocalCatalogue::importFile(File file, const QString &jetPath, const QString &targetPath,
                                CatalogueSource &reader, QString *message)
{
    const QString staging = CatalogueBuild::stagingName(targetPath);
    // The file's digest is taken while the reader reads it (on a core of its own, it
    // costs the operator no wait).
    std::future<SourceMark> mark = std::async(std::launch::async, sourceMarkOf, jetPath);
    CatalogueBuild::Steps steps;
    steps.staging = staging;
    // The staging file itself becomes the catalogue file, marked with its source and
    // indexed.
    steps.make = [&](Database &staged, const CatalogueRead &, QString *problem) {
        QString error;
        if (!writeSourceMark(staged, mark.get(), &error)) {
            *problem = toOperator(lcCatalogue,
                                  QStringLiteral("%1 okundu ama katalog dosyası yazılamadı%2.")
                                      .arg(jetPath, fullDiskCause(error, staging)),
                                  error);
            return QString();
        }
        if (!CatalogueBuild::prepareFile(file, staged, &error)) {
            *problem = toOperator(lcCatalogue,
                                  QStringLiteral("%1 okundu ama dizinlenemedi%2.")
                                      .arg(jetPath, fullDiskCause(error, staging)),
                                  error);
            return QString();
        }
        return staging;
    };
    steps.notOpened = [&](const QString &error) {
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 okundu ama sonucu açılamadı.").arg(jetPath), error);
    };
    steps.notPlaced = [&](const QString &error) {
        return toOperator(
            lcCatalogue,
            QStringLiteral("%1 yerine konamadı%2.").arg(targetPath, fullDiskCause(error, staging)),
            error);
    };
    const QString problem = CatalogueBuild::run(file, jetPath, targetPath, reader, steps);
    if (message && !problem.isEmpty())
        *message = problem;
    return problem.isEmpty();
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
        if (!db || !CatalogueBuild::prepareFile(file, *db, &error) ||
            !clearStaleJournal(*db, &error))
            problems << preparationProblem(localPath(file), db.get(), error);
    }
    return problems;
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

bool LocalCatalogue::isStale(File file, const CatalogueSource &source) const
{
    const QString jet = sourceFile(file, source);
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

QList<LocalCatalogue::File> LocalCatalogue::filesToImport(const CatalogueSource &source) const
{
    QList<File> files;
    for (File file : {File::Stock, File::Accounts})
        if (hasLocal(file) ? isStale(file, source) : !sourceFile(file, source).isEmpty())
            files << file;
    return files;
}

QStringList LocalCatalogue::installFromSource(CatalogueSource &reader,
                                              const QList<File> &files) const
{
    // The files are apart from each other: read side by side, the small one costs no wait.
    std::vector<std::future<QString>> imports;
    for (File file : files)
        imports.push_back(std::async(std::launch::async, [this, file, &reader] {
            QString message;
            importFile(file, sourceFile(file, reader), localPath(file), reader, &message);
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
    return QStringLiteral("%1 kaynağı %2 bayt, SHA-256 %3")
        .arg(CatalogueShape::localName(file))
        .arg(made->size)
        .arg(QString::fromLatin1(made->digest.left(16)));
}
