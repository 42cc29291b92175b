#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One open catalogue file (SQLite) with the station's text rules registered:
// collation TURKISH (alphabetical order), tr_fold(x) (small letters, Turkish rules),
// tr_match(x, pattern) (letter case ignored, "*" for any run of characters) and
// tr_sort_key(x) (the stored sort key of a name). The files themselves name none of them,
// so any SQLite tool reads and writes them.
class Database
{
  public:
    // Opens an existing file; never creates one. Null with `error` set on failure.
    static std::unique_ptr<Database> open(const QString &path, QString *error);
    // Opens a file, making an empty one where there is none (the station's own records).
    static std::unique_ptr<Database> create(const QString &path, QString *error);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    struct Column {
        QString name;
        QString declaredType;
    };
    // The table's real name (matched without regard to letter case) and its fields in
    // order; empty name when there is no such table.
    QString tableName(const QString &anyCase) const;
    QVector<Column> columns(const QString &table) const;
    QStringList tableNames() const;

    // Runs one statement without results, parameters bound by position.
    bool exec(const QString &sql, const QVariantList &params = {}, QString *error = nullptr);

    // The row the last insert on this connection made.
    qint64 lastInsertId() const;
    // The rows the last statement on this connection changed.
    int changes() const;

    // How long a statement waits for another connection's lock before it fails.
    void setBusyWait(int ms);

    // Copies the whole file, as one consistent snapshot, into a new file at `newPath`
    // (SQLite's online backup). False with `error`; nothing is then left at `newPath`.
    bool copyTo(const QString &newPath, QString *error) const;

    static QString quoted(const QString &identifier);

  private:
    static std::unique_ptr<Database> openWith(const QString &path, int flags, QString *error);
    explicit Database(const QString &path, sqlite3 *db) : m_path(path), m_db(db) {}
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// Statement helper with bound QVariants; finalises itself.
class Statement
{
  public:
    Statement(const Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values);
    bool step(); // true while a row is there
    bool ok() const { return m_error.isEmpty(); }

    qint64 int64(int column) const;
    // A column's value as the station reads it: null stays null; the declared Jet type
    // decides between text, whole number, real, Yes/No and date.
    QVariant value(int column, const QString &declaredType) const;
    // A column's value as UTF-8 text, valid until the next step; a stored text is taken as
    // it is (the lists' fast path).
    std::string_view utf8(int column, const QString &declaredType) const;

  private:
    sqlite3_stmt *m_stmt = nullptr;
    sqlite3 *m_db = nullptr;
    QString m_error;
    mutable QByteArray m_converted;
};
