/*
 * Wraps an SQLite connection and its prepared statements so that both are released by their
 * destructors. Either way of opening a file passes through one routine, which sets the lock wait,
 * registers the text rules and proves the file readable before handing the connection out. Queries
 * then follow one path: prepare, bind, step, read the columns of the current row. Failures are not
 * thrown; a statement keeps SQLite's message, and the caller asks for it once stepping has ended.
 */
#include "database.h"

#include "common/turkish_text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <sqlite3.h>

#include <string>

namespace
{

// The view points into memory SQLite owns, so it may be used only during the callback. The text is
// asked for before its length because that call may convert the value to UTF-8, which changes the
// byte count. SQL NULL gives an empty view.
std::string_view textArg(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

int turkishCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return TurkishText::compare(
        std::string_view(static_cast<const char *>(a), static_cast<size_t>(lengthA)),
        std::string_view(static_cast<const char *>(b), static_cast<size_t>(lengthB)));
}

void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string folded = TurkishText::fold(textArg(argv[0]));
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// NULL gives 0 rather than NULL, so `NOT tr_match(NULL, 'a*')` is true and keeps the row, where a
// NULL result would drop it.
void matchFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, TurkishText::matchesPattern(textArg(argv[0]), textArg(argv[1])));
}

// The key is returned as a blob, which SQLite orders byte by byte without a collation; an index on
// stored keys therefore works on connections that lack these functions. A NULL name keeps a NULL
// key.
void sortKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string key = TurkishText::sortKey(textArg(argv[0]));
    // SQLITE_TRANSIENT makes SQLite take its own copy, since `key` is gone when the function
    // returns.
    sqlite3_result_blob(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Cuts a declared type to its bare upper-case word, first at a space, then at a bracket: "Text(50)
// NOT NULL" becomes "Text(50)", then "TEXT".
QString jetType(const QString &declared)
{
    return declared.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0).toUpper();
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("file not found: %1").arg(path);
        return nullptr;
    }
    return openWith(path, SQLITE_OPEN_READWRITE, error);
}

std::unique_ptr<Database> Database::create(const QString &path, QString *error)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

std::unique_ptr<Database> Database::openWith(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open");
        // A failed open can still leave a handle that must be closed. Its message is copied first,
        // as it belongs to the handle.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation(db, "TURKISH", SQLITE_UTF8, nullptr, turkishCollation);
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, letting SQLite reuse a
    // result; a function whose answer could vary must not be registered with it.
    const int functionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "tr_fold", 1, functionFlags, nullptr, foldFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "tr_match", 2, functionFlags, nullptr, matchFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "tr_sort_key", 1, functionFlags, nullptr, sortKeyFunction, nullptr,
                            nullptr);

    // From here the Database owns the handle, so an early return closes it.
    std::unique_ptr<Database> result(new Database(path, db));
    // A file that is not a database only shows itself at the first read.
    Statement probe(*result, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // count(*) yields a row even for an empty database, so no row means an error. A zero-length
    // file passes with 0, which the renewal needs when it opens the empty file it has just made.
    if (!probe.isValid() || !probe.step()) {
        if (error)
            *error = QStringLiteral("not a catalogue file: %1 (%2)").arg(path, probe.error());
        return nullptr;
    }
    return result;
}

Database::~Database()
{
    // With statements still open, close_v2 puts off the real closing until the last is finalised,
    // where sqlite3_close would refuse.
    sqlite3_close_v2(m_db);
}

int Database::changes() const
{
    // Rows changed by triggers are not counted, and a SELECT run in between leaves the number as
    // it was.
    return sqlite3_changes(m_db);
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Database::setBusyWait(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

bool Database::copyTo(const QString &newPath, QString *error) const
{
    sqlite3 *target = nullptr;
    const QByteArray name = newPath.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(target, 2000);
        // The backup overwrites whatever `newPath` holds, and a failure deletes that file, so the
        // path must not name a file worth keeping.
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", m_db, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            // A complete step reports SQLITE_DONE, not SQLITE_OK, so the result of finishing then
            // decides; otherwise the step's own error is kept. Finishing is needed in both cases
            // to free the backup.
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    sqlite3_close_v2(target);
    if (rc != SQLITE_OK)
        QFile::remove(newPath);
    return rc == SQLITE_OK;
}

// Table and field names cannot be bound as parameters, so they are quoted into the SQL. Inner
// quotes are doubled before the outer ones are added: a"b becomes "a""b".
QString Database::quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QStringList Database::tableNames() const
{
    QStringList names;
    Statement s(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (s.step())
        names << s.value(0, QStringLiteral("TEXT")).toString();
    return names;
}

QString Database::tableName(const QString &anyCase) const
{
    for (const QString &name : tableNames())
        if (name.compare(anyCase, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

// The index in the result is the field's position, which the copy map relies on. An unknown table
// gives an empty list, so the renewal's position checks reject it.
QVector<Database::Column> Database::columns(const QString &table) const
{
    QVector<Column> result;
    Statement s(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    s.bind(1, table);
    while (s.step())
        result.push_back({s.value(0, QStringLiteral("TEXT")).toString(),
                          s.value(1, QStringLiteral("TEXT")).toString()});
    return result;
}

// Only the first statement in `sql` is run, and any rows are discarded. `error` is written on
// failure alone; after success it keeps its earlier text.
bool Database::exec(const QString &sql, const QVariantList &params, QString *error)
{
    Statement s(*this, sql);
    s.bindAll(params);
    while (s.step()) {
    }
    if (!s.ok() && error)
        *error = s.error();
    return s.ok();
}

Statement::Statement(const Database &db, const QString &sql) : m_db(db.handle())
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &m_stmt,
                           nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    // This also ends a half-read query and its hold on the file. The renewal closes the block
    // holding its statements before DETACH, which fails while one is still reading.
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    if (!m_stmt)
        return;
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UChar:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A QDate gains midnight as its time. The fixed-width form sorts in time order as plain
        // text and is what value() cuts apart by position; fractions of a second are dropped.
        const QByteArray text =
            value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(m_stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    }
}

void Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

// False means either finished or failed, and ok() tells which. Stop at the first false: another
// step may run the query again from its start.
bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view Statement::utf8(int column, const QString &declaredType) const
{
    // Dates leave the fast path so that their text comes from the same conversion as value(). NULL
    // comes out as empty text.
    if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT ||
        declaredType.startsWith(QLatin1String("DATETIME"), Qt::CaseInsensitive)) {
        // One buffer serves all converted columns, so converting another one ends the earlier
        // view; copy the text first if both are needed.
        m_converted = value(column, declaredType).toString().toUtf8();
        return std::string_view(m_converted.constData(), static_cast<size_t>(m_converted.size()));
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

// The order of the tests matters: NULL and blobs are settled by what is stored, then Yes/No and
// dates by the declared type, and the rest by storage again. A 5 stored as an integer thus comes
// back as a whole number even when "TEXT" is passed.
QVariant Statement::value(int column, const QString &declaredType) const
{
    const int type = sqlite3_column_type(m_stmt, column);
    if (type == SQLITE_NULL)
        return QVariant();
    const QString jet = jetType(declaredType);
    if (type == SQLITE_BLOB) {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
    }
    // Any non-zero number is Yes, -1 as well as 1.
    if (jet == QLatin1String("YESNO"))
        return sqlite3_column_int64(m_stmt, column) != 0;
    if (jet == QLatin1String("DATETIME")) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // Wall-clock values without a time zone: kept in UTC so no daylight-saving gap
        // can swallow one.
        const QString iso = QString::fromUtf8(text);
        const QDate date = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
        // Character 10, the separator, is skipped, so a space or a "T" both work. A missing or
        // unreadable time becomes midnight, while an unreadable date makes the whole value
        // invalid.
        const QTime time = QTime::fromString(iso.mid(11, 8), QStringLiteral("HH:mm:ss"));
        return QDateTime(date, time.isValid() ? time : QTime(0, 0), QTimeZone::utc());
    }
    if (type == SQLITE_INTEGER)
        return static_cast<qlonglong>(sqlite3_column_int64(m_stmt, column));
    if (type == SQLITE_FLOAT)
        return sqlite3_column_double(m_stmt, column);
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}
