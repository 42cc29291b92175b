#include "catalogue_renewal.h"

#include "common/logging.h"
#include "database.h"

#include <QFile>

#include <sqlite3.h>

namespace CatalogueRenewal
{
namespace
{

// SQLite's own words go to the log.
QString notRenewed(const QString &localFile, const QString &error)
{
    return toOperator(lcCatalogue,
                      QStringLiteral("%1 güncellenemedi: katalog dosyası açılamadı ya da "
                                     "yazılamadı.")
                          .arg(localFile),
                      error);
}

struct TableCopy {
    const char *table;
    QList<int> positions;     // copied from the same position
    int zeroPosition = -1;    // set to the number 0
    const char *orderBy = ""; // source order; "" for the table's own
    const char *sortKey = ""; // the stored sort key of orderBy, copied and ordered by
};

QList<TableCopy> copyMap(LocalCatalogue::File file)
{
    if (file == LocalCatalogue::File::Stock)
        return {{"StokKartlar", {0, 1, 2, 3, 15, 19, 30}, 16, "StokAdi", "StokAdiSira"},
                {"Gurup", {0, 1}},
                {"Birim", {0}}};
    return {{"CariKartlar", {0, 1, 44}}};
}

// The statements that empty the local table and fill it from the staging file's.
QStringList copyStatements(const TableCopy &copy, const Database &local, const Database &source,
                           QString *problem)
{
    const QString localTable = local.tableName(QString::fromUtf8(copy.table));
    const QString sourceTable = source.tableName(QString::fromUtf8(copy.table));
    const QVector<Database::Column> to = local.columns(localTable);
    const QVector<Database::Column> from = source.columns(sourceTable);
    QStringList targets, values;
    for (int position : copy.positions) {
        if (position >= to.size() || position >= from.size()) {
            *problem =
                QStringLiteral("%1 tablosunda %2. alan yok.").arg(localTable).arg(position + 1);
            return {};
        }
        targets << Database::quoted(to[position].name);
        values << Database::quoted(from[position].name);
    }
    if (copy.zeroPosition >= 0) {
        if (copy.zeroPosition >= to.size()) {
            *problem = QStringLiteral("%1 tablosunda %2. alan yok.")
                           .arg(localTable)
                           .arg(copy.zeroPosition + 1);
            return {};
        }
        targets << Database::quoted(to[copy.zeroPosition].name);
        values << QStringLiteral("0");
    }
    QString order = QStringLiteral("rowid");
    if (*copy.sortKey) {
        const QString key = Database::quoted(QString::fromUtf8(copy.sortKey));
        targets << key;
        values << key;
        order = key + QStringLiteral(", ") + Database::quoted(QString::fromUtf8(copy.orderBy)) +
                QStringLiteral(", rowid");
    }
    return {QStringLiteral("DELETE FROM main.%1").arg(Database::quoted(localTable)),
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM staged.%4 WHERE "
                           "velmora_row() ORDER BY %5")
                .arg(Database::quoted(localTable), targets.join(QLatin1Char(',')),
                     values.join(QLatin1Char(',')), Database::quoted(sourceTable), order)};
}

// velmora_row(): true for every source row, counting them for the progress report.
struct RowCounter {
    const Progress *progress;
    qint64 total;
    qint64 copied = 0;
};

void countRow(sqlite3_context *context, int, sqlite3_value **)
{
    auto *counter = static_cast<RowCounter *>(sqlite3_user_data(context));
    if (++counter->copied % 2048 == 0 && *counter->progress)
        (*counter->progress)(counter->copied, counter->total);
    sqlite3_result_int(context, 1);
}

} // namespace

bool renew(LocalCatalogue::File file, const QString &jetFile, const QString &localFile,
           JetFileReader &reader, QString *message, int *rows, const Progress &progress,
           const ReadDone &readDone)
{
    auto fail = [message](const QString &text) {
        if (message)
            *message = text;
        return false;
    };
    const QString staging = LocalCatalogue::stagingName(jetFile);
    const JetReadResult read = reader.read(jetFile, staging, LocalCatalogue::sortKeys(file));
    if (read.status != JetReadResult::Status::Ok)
        return fail(LocalCatalogue::readFailureMessage(jetFile, read));
    if (readDone)
        readDone();

    QString error;
    QString problem;
    QStringList statements;
    std::unique_ptr<Database> local = Database::open(localFile, &error);
    {
        std::unique_ptr<Database> source = Database::open(staging, &error);
        if (!source || !local) {
            QFile::remove(staging);
            return fail(notRenewed(localFile, error));
        }
        problem = LocalCatalogue::checkCounts(jetFile, read, *source);
        if (problem.isEmpty() && !LocalCatalogue::prepareFile(file, *local, &error))
            problem = notRenewed(localFile, error);
        if (problem.isEmpty())
            problem = LocalCatalogue::checkTables(file, jetFile, *source);
        if (problem.isEmpty())
            problem = LocalCatalogue::checkTables(file, localFile, *local);
        for (const TableCopy &copy : copyMap(file))
            if (problem.isEmpty())
                statements += copyStatements(copy, *local, *source, &problem);
    }
    if (!problem.isEmpty()) {
        QFile::remove(staging);
        return fail(problem);
    }

    RowCounter counter{&progress, 0};
    for (int count : read.rowCounts)
        counter.total += count;
    sqlite3_create_function(local->handle(), "velmora_row", 0, SQLITE_UTF8, &counter, countRow,
                            nullptr, nullptr);
    // The station's own lists read the file meanwhile: wait for a reader's short lock.
    // A plain BEGIN: the first write takes the local file alone. An immediate one would
    // open a write transaction on the staging file too, and a transaction over two files
    // commits through a super-journal that a kill leaves behind beside the catalogue.
    bool ok = local->exec(QStringLiteral("PRAGMA busy_timeout = 10000"), {}, &error) &&
              local->exec(QStringLiteral("ATTACH DATABASE ? AS staged"), {staging}, &error) &&
              local->exec(QStringLiteral("BEGIN"), {}, &error);
    for (const QString &sql : statements)
        ok = ok && local->exec(sql, {}, &error);
    ok = ok && local->exec(QStringLiteral("COMMIT"), {}, &error);
    if (!ok)
        local->exec(QStringLiteral("ROLLBACK"));
    if (ok && rows)
        *rows = static_cast<int>(counter.copied);
    if (ok && progress)
        progress(counter.copied, counter.total);
    local->exec(QStringLiteral("DETACH DATABASE staged"));
    local.reset();
    QFile::remove(staging);
    if (!ok)
        return fail(notRenewed(localFile, error));
    return true;
}

} // namespace CatalogueRenewal
