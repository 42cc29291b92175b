#include "catalogue_renewal.h"

#include "catalogue_build.h"
#include "catalogue_shape.h"
#include "common/disk_space.h"
#include "common/logging.h"
#include "database.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace CatalogueRenewal
{
namespace
{

// SQLite's own words go to the log. A full disk is named, with the room the new file
// needs beside the live one (about as much as the live one takes).
QString notRenewed(const QString &localFile, const QString &error)
{
    if (DiskSpace::saysFull(error))
        return toOperator(lcCatalogue,
                          QStringLiteral("%1 güncellenemedi: disk dolu (yeni katalog dosyası "
                                         "için yaklaşık %2 gerekir, %3 boş).")
                              .arg(localFile, DiskSpace::sizeText(QFileInfo(localFile).size()),
                                   DiskSpace::sizeText(DiskSpace::freeBytes(localFile))),
                          error);
    return toOperator(lcCatalogue,
                      QStringLiteral("%1 güncellenemedi: katalog dosyası açılamadı ya da "
                                     "yazılamadı.")
                          .arg(localFile),
                      error);
}

// The statement that fills the (new, empty) local table from the staging file's.
QStringList copyStatements(const CatalogueShape::Table &copy, const Database &local,
                           const Database &source, QString *problem)
{
    const QString localTable = local.tableName(copy.name);
    const QString sourceTable = source.tableName(copy.name);
    const QVector<Database::Column> to = local.columns(localTable);
    const QVector<Database::Column> from = source.columns(sourceTable);
    QStringList targets, values;
    for (int position : copy.copied) {
        if (position >= to.size() || position >= from.size()) {
            *problem =
                QStringLiteral("%1 tablosunda %2. alan yok.").arg(localTable).arg(position + 1);
            return {};
        }
        targets << Database::quoted(to[position].name);
        values << Database::quoted(from[position].name);
    }
    if (copy.zeroed >= 0) {
        if (copy.zeroed >= to.size()) {
            *problem =
                QStringLiteral("%1 tablosunda %2. alan yok.").arg(localTable).arg(copy.zeroed + 1);
            return {};
        }
        targets << Database::quoted(to[copy.zeroed].name);
        values << QStringLiteral("0");
    }
    QString order = QStringLiteral("rowid");
    if (!copy.sortKey.isEmpty()) {
        const QString key = Database::quoted(copy.sortKey);
        targets << key;
        values << key;
        order =
            key + QStringLiteral(", ") + Database::quoted(copy.orderBy) + QStringLiteral(", rowid");
    }
    return {QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM staged.%4 WHERE "
                           "velmora_row() ORDER BY %5")
                .arg(Database::quoted(localTable), targets.join(QLatin1Char(',')),
                     values.join(QLatin1Char(',')), Database::quoted(sourceTable), order)};
}

// velmora_row(): true for every source row, counting them for the progress report; an
// error once the run is to stop.
struct RowCounter {
    const Progress *progress;
    const std::atomic_bool *stop;
    qint64 total;
    qint64 copied = 0;
};

void countRow(sqlite3_context *context, int, sqlite3_value **)
{
    auto *counter = static_cast<RowCounter *>(sqlite3_user_data(context));
    if (counter->stop && *counter->stop) {
        sqlite3_result_error(context, "the copy was stopped", -1);
        return;
    }
    if (++counter->copied % 2048 == 0 && *counter->progress)
        (*counter->progress)(counter->copied, counter->total);
    sqlite3_result_int(context, 1);
}

// The live file's layout without its rows: its tables made in `target` (the rows of the
// tables the copy map does not fill, such as what it remembers of its source, copied),
// and the statements that make its indexes and triggers once the rows are in.
bool copyLayout(LocalCatalogue::File file, const QString &localFile, Database &target,
                QStringList *afterRows, QString *error)
{
    QStringList filled;
    for (const CatalogueShape::Table &copy : CatalogueShape::tables(file))
        filled << copy.name.toLower();
    if (!target.exec(QStringLiteral("ATTACH DATABASE ? AS live"), {localFile}, error))
        return false;
    bool ok = true;
    {
        Statement version(target, QStringLiteral("PRAGMA live.user_version"));
        const qint64 userVersion = version.step() ? version.int64(0) : 0;
        Statement layout(target, QStringLiteral("SELECT type, name, sql FROM live.sqlite_master "
                                                "WHERE sql IS NOT NULL AND name NOT LIKE "
                                                "'sqlite_%' ORDER BY rowid"));
        QStringList tables;
        while (ok && layout.step()) {
            const QString type = layout.value(0, QStringLiteral("TEXT")).toString();
            const QString name = layout.value(1, QStringLiteral("TEXT")).toString();
            const QString sql = layout.value(2, QStringLiteral("TEXT")).toString();
            if (type != QLatin1String("table")) {
                *afterRows << sql;
                continue;
            }
            ok = target.exec(sql, {}, error);
            if (!filled.contains(name.toLower()))
                tables << name;
        }
        ok = ok && layout.ok();
        if (!ok && error && error->isEmpty())
            *error = layout.error();
        for (const QString &table : std::as_const(tables))
            ok = ok && target.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM live.%1")
                                       .arg(Database::quoted(table)),
                                   {}, error);
        ok = ok && target.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(userVersion), {},
                               error);
        // A file of an earlier version may lack the stored sort key the rows come with.
        for (const CatalogueShape::Table &copy : CatalogueShape::tables(file)) {
            const QString table = target.tableName(copy.name);
            const QVector<Database::Column> columns = target.columns(table);
            const QString key = copy.sortKey;
            if (ok && !key.isEmpty() &&
                std::none_of(columns.begin(), columns.end(), [&](const Database::Column &c) {
                    return c.name.compare(key, Qt::CaseInsensitive) == 0;
                }))
                ok = target.exec(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2 BLOB")
                                     .arg(Database::quoted(table), Database::quoted(key)),
                                 {}, error);
        }
    }
    target.exec(QStringLiteral("DETACH DATABASE live"));
    return ok;
}

// Builds `built`, a new file with the live file's layout, from the staging file by the
// copy map, all tables in one transaction, the indexes made once the rows are in. The
// operator's message, or "".
QString build(LocalCatalogue::File file, const CatalogueRead &read, Database &source,
              const QString &staging, const QString &localFile, const QString &built,
              const Progress &progress, const std::atomic_bool *stop, int *rows, QString *error)
{
    QStringList statements;
    QStringList afterRows;
    std::unique_ptr<Database> target;
    {
        std::unique_ptr<Database> local = Database::open(localFile, error);
        if (!local)
            return notRenewed(localFile, *error);
        QString problem = CatalogueBuild::checkTables(file, localFile, *local);
        if (!problem.isEmpty())
            return problem;
        Statement pageSize(*local, QStringLiteral("PRAGMA page_size"));
        const qint64 page = pageSize.step() ? pageSize.int64(0) : 4096;
        // The file is nobody's but this run's until it is put in place, and a run that
        // stops removes it: no rollback journal.
        QFile empty(built); // an empty file is an empty database
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = empty.errorString();
            return notRenewed(localFile, *error);
        }
        empty.close();
        if (!(target = Database::open(built, error)) ||
            !target->exec(QStringLiteral("PRAGMA page_size = %1").arg(page), {}, error) ||
            !target->exec(QStringLiteral("PRAGMA journal_mode = OFF"), {}, error) ||
            !target->exec(QStringLiteral("PRAGMA synchronous = OFF"), {}, error) ||
            !copyLayout(file, localFile, *target, &afterRows, error))
            return notRenewed(localFile, *error);
        for (const CatalogueShape::Table &copy : CatalogueShape::tables(file))
            if (problem.isEmpty())
                statements += copyStatements(copy, *target, source, &problem);
        if (!problem.isEmpty())
            return problem;
    }

    RowCounter counter{&progress, stop, 0};
    for (int count : read.rowCounts)
        counter.total += count;
    sqlite3_create_function(target->handle(), "velmora_row", 0, SQLITE_UTF8, &counter, countRow,
                            nullptr, nullptr);
    // A plain BEGIN writes only the new file (an immediate one would open a write
    // transaction on the staging file too).
    bool ok = target->exec(QStringLiteral("ATTACH DATABASE ? AS staged"), {staging}, error) &&
              target->exec(QStringLiteral("BEGIN"), {}, error);
    for (const QString &sql : std::as_const(statements) + afterRows)
        ok = ok && target->exec(sql, {}, error);
    ok = ok && target->exec(QStringLiteral("COMMIT"), {}, error);
    target->exec(QStringLiteral("DETACH DATABASE staged"));
    // Whatever an earlier version's file lacks (its sort keys, its indexes) is made now.
    ok = ok && CatalogueBuild::prepareFile(file, *target, error);
    if (!ok)
        return notRenewed(localFile, *error);
    if (rows)
        *rows = static_cast<int>(counter.copied);
    if (progress)
        progress(counter.copied, counter.total);
    return {};
}

} // namespace

// The new catalogue is built in a file of its own beside the live one, with the live one's
// layout (its fields' defaults, what it remembers of its source) and the reader's rows, and
// put in its place in one step. Nothing is ever written into the file the station's lists read:
// they go on with the old catalogue, whole, until the station moves to the new one.
bool renew(LocalCatalogue::File file, const QString &jetFile, const QString &localFile,
           CatalogueSource &reader, QString *message, int *rows, const Progress &progress,
           const ReadDone &readDone, const std::atomic_bool *stop)
{
    CatalogueBuild::Steps steps;
    steps.staging = CatalogueBuild::stagingName(jetFile);
    steps.readDone = readDone;
    // A new file beside the live one, with its layout, filled by the copy map.
    steps.make = [&](Database &staged, const CatalogueRead &read, QString *problem) {
        const QString built = CatalogueBuild::stagingName(localFile);
        QString error;
        *problem = build(file, read, staged, steps.staging, localFile, built, progress, stop, rows,
                         &error);
        if (!problem->isEmpty()) {
            QFile::remove(built);
            return QString();
        }
        return built;
    };
    steps.notOpened = [&](const QString &error) { return notRenewed(localFile, error); };
    steps.notPlaced = steps.notOpened;
    const QString problem = CatalogueBuild::run(file, jetFile, localFile, reader, steps);
    if (message && !problem.isEmpty())
        *message = problem;
    return problem.isEmpty();
}

} // namespace CatalogueRenewal
