#pragma once

#include "database.h"
#include "query_map.h"
#include "text_column.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

// A search condition of FindFirst: the given text is always one literal.
struct SearchCondition {
    enum class Kind { Equals, Matches, Exactly };
    Kind kind = Kind::Equals;
    QString field;
    QString text; // for Matches: "*" stands for any run of characters, none included

    static SearchCondition equals(const QString &field, const QString &text)
    {
        return {Kind::Equals, field, text};
    }
    static SearchCondition matches(const QString &field, const QString &pattern)
    {
        return {Kind::Matches, field, pattern};
    }
    // The very same text, letter case included: a code, found by the field's own index.
    static SearchCondition exactly(const QString &field, const QString &text)
    {
        return {Kind::Exactly, field, text};
    }
};

// The rows of one record source in their order, with a current row and the two end
// marks. The set of rows is fixed when the record set opens; field values are read from
// the file when asked for.
class RecordSet
{
  public:
    // `listed`: one field's values in the set's order, read with the rows (-1: none).
    RecordSet(std::shared_ptr<Database> db, MappedQuery query, std::vector<qint64> rowIds,
              int listedField = -1, TextColumn listedTexts = {});

    bool isBOF() const { return m_bof; }
    bool isEOF() const { return m_eof; }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    int RecordCount() const { return static_cast<int>(m_rowIds.size()); }
    // The current row's 0-based place in the order; -1 at BOF or EOF.
    int AbsolutePosition() const { return hasCurrent() ? m_position : -1; }
    // Makes the row at `position` current (the station's list and the set share one order).
    bool moveTo(int position);

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    QString fieldName(int position) const;
    // Position of a field by name, letter case ignored; -1 when there is none.
    int fieldPosition(const QString &name) const;

    // The current row's value; a null QVariant for a null value, with no current row and
    // for an unknown field.
    QVariant value(int position) const;
    QVariant value(const QString &name) const;
    // Reads the current row's values from the file now. False with `error` when there is
    // no current row, the file cannot be read (busy, damaged) or the row is gone from
    // the table; the values read last are then not taken for this row's.
    bool readCurrent(QString *error = nullptr) const;
    void FindFirst(const SearchCondition &condition);
    bool NoMatch() const { return m_noMatch; }

    // Every row's value of one field, in the record set's order (fills the lists).
    QStringList texts(int position) const;
    // The listed field's values (DataSource::setListedField), read with the rows.
    const TextColumn &listedTexts() const { return m_listedTexts; }

    void Close();

  private:
    bool hasCurrent() const { return m_open && !m_bof && !m_eof; }
    void findExactly(const QString &column, const QString &text);

    std::shared_ptr<Database> m_db;
    MappedQuery m_query;
    QVector<Database::Column> m_columns;
    std::vector<qint64> m_rowIds;
    int m_position = 0;
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    bool m_open = true;
    int m_listedField = -1;
    TextColumn m_listedTexts;
    mutable QVector<QVariant> m_current;
    mutable qint64 m_currentRowId = -1;
};

// A named holder of one record set: a database file and a record source. Changing a
// setting opens nothing; Refresh opens the record set anew from both.
class DataSource
{
  public:
    void setDatabaseName(const QString &path) { m_databaseName = path; }
    void setRecordSource(const QString &source) { m_recordSource = source; }
    // A field whose values the record set reads together with its rows, in the same pass:
    // the field a list shows.
    void setListedField(const QString &field) { m_listedField = field; }
    // Only the first `rows` rows of the set's order (0: all of them); the same rows at
    // the same positions as the whole set's first ones.
    void setRowLimit(int rows) { m_rowLimit = rows; }

    // A new record set over the rows, in their order, current row not yet positioned
    // (BOF unless empty). False with `error` when the file, a table, a field or the
    // source is bad; the previous record set is then closed.
    bool Refresh(QString *error = nullptr);
    RecordSet *Recordset() const { return m_recordset.get(); }
    // How long the open file's reads wait for another program's write (see Database).
    void setBusyWait(int ms)
    {
        if (m_db)
            m_db->setBusyWait(ms);
    }

  private:
    QString m_databaseName;
    QString m_recordSource;
    QString m_listedField;
    int m_rowLimit = 0;
    QString m_openedPath;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_recordset;
};

// Opens the record set anew and leaves a non-empty one on its first row with all rows
// fetched; an empty one with BOF and EOF both true.
bool RefreshDataSource(DataSource &source, QString *error = nullptr);
