/*
 * Holds a query's result as a list of rowids in the set's order and moves a current row over it,
 * fetching field values by rowid on demand. DataSource::Refresh opens the database if needed, maps
 * the record source, collects the rowids and the listed field in one pass and hands them to a new
 * RecordSet. Searches run in SQLite, and a rowid they find is looked up in the list to get its
 * position. Refresh destroys the previous RecordSet, so a pointer from Recordset() must be fetched
 * again afterwards.
 */
#include "record_set.h"

#include "common/turkish_text.h"

#include <algorithm>

// The body uses the members, not the parameters, which have been moved from. A non-empty set
// starts on its first row; an empty one has both end marks set.
RecordSet::RecordSet(std::shared_ptr<Database> db, MappedQuery query, std::vector<qint64> rowIds,
                     int listedField, TextColumn listedTexts)
    : m_db(std::move(db)), m_query(std::move(query)), m_rowIds(std::move(rowIds)),
      m_listedField(listedField), m_listedTexts(std::move(listedTexts))
{
    m_columns = m_db->columns(m_query.table);
    const bool empty = m_rowIds.empty();
    m_bof = empty;
    m_eof = empty;
}

void RecordSet::MoveFirst()
{
    if (!m_open || m_rowIds.empty())
        return;
    m_position = 0;
    m_bof = m_eof = false;
}

void RecordSet::MoveLast()
{
    if (!m_open || m_rowIds.empty())
        return;
    m_position = RecordCount() - 1;
    m_bof = m_eof = false;
}

// From the last row this steps onto EOF: with 3 rows, position 2 becomes 3 and there is no current
// row. Further calls then change nothing.
void RecordSet::MoveNext()
{
    if (!m_open || m_eof)
        return;
    if (m_bof) {
        m_bof = false;
        m_position = 0;
    } else {
        ++m_position;
    }
    if (m_position >= RecordCount()) {
        m_position = RecordCount();
        m_eof = true;
    }
}

// A refused position leaves the current row and the end marks as they were.
bool RecordSet::moveTo(int position)
{
    if (!m_open || position < 0 || position >= RecordCount())
        return false;
    m_position = position;
    m_bof = m_eof = false;
    return true;
}

QString RecordSet::fieldName(int position) const
{
    return position >= 0 && position < fieldCount() ? m_columns[position].name : QString();
}

int RecordSet::fieldPosition(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keeps the last row read, keyed by its rowid, so asking for several fields of one row runs a
// single SELECT.
bool RecordSet::readCurrent(QString *error) const
{
    if (!hasCurrent()) {
        if (error)
            *error = QStringLiteral("no current row");
        return false;
    }
    const qint64 rowId = m_rowIds[static_cast<size_t>(m_position)];
    if (rowId == m_currentRowId)
        return true;
    // The key is cleared before the read and set again only after success, so a failed read cannot
    // pass for a cached row.
    m_currentRowId = -1;
    m_current.fill(QVariant(), fieldCount());
    Statement s(*m_db, QStringLiteral("SELECT *") + QStringLiteral(" FROM ") +
                           Database::quoted(m_query.table) + QStringLiteral(" WHERE rowid = ?"));
    s.bind(1, rowId);
    if (!s.step()) {
        // step() returns false both for no row and for an error; ok() tells the two apart.
        if (error)
            *error = s.ok()
                         ? QStringLiteral("row %1 is no longer in %2").arg(rowId).arg(m_query.table)
                         : s.error();
        return false;
    }
    // Relies on SELECT * giving the columns in the same order as m_columns.
    for (int i = 0; i < fieldCount(); ++i)
        m_current[i] = s.value(i, m_columns[i].declaredType);
    m_currentRowId = rowId;
    return true;
}

QVariant RecordSet::value(int position) const
{
    if (position < 0 || position >= fieldCount())
        return QVariant();
    if (!readCurrent())
        return QVariant();
    return m_current[position];
}

QVariant RecordSet::value(const QString &name) const
{
    return value(fieldPosition(name));
}

void RecordSet::FindFirst(const SearchCondition &condition)
{
    // Set before any early return, so each way out without a hit reports no match; the current row
    // then stays where it was.
    m_noMatch = true;
    const int field = fieldPosition(condition.field);
    if (!m_open || field < 0 || m_rowIds.empty())
        return;
    const QString column = Database::quoted(m_columns[field].name);
    if (condition.kind == SearchCondition::Kind::Exactly) {
        findExactly(column, condition.text);
        return;
    }
    const QString test = condition.kind == SearchCondition::Kind::Equals
                             ? QStringLiteral("tr_fold(%1) = tr_fold(?)").arg(column)
                             : QStringLiteral("tr_match(%1, ?)").arg(column);
    // The record set's own condition and order, narrowed by the search: the first row
    // found is the first in the set's order.
    QString sql = QStringLiteral("SELECT rowid FROM ") + Database::quoted(m_query.table) +
                  QStringLiteral(" WHERE ") + test;
    if (!m_query.whereSql.isEmpty())
        sql += QStringLiteral(" AND ") + m_query.whereSql;
    sql += m_query.orderSql;
    Statement s(*m_db, sql);
    s.bind(1, condition.text);
    // The search text is the first placeholder, so the set's own literals are bound from 2 on,
    // matching the order in which the conditions were joined.
    for (int i = 0; i < m_query.params.size(); ++i)
        s.bind(i + 2, m_query.params[i]);
    // Rows added to the table after the set opened are not in it: skip them.
    while (s.step()) {
        // This also drops rows beyond a row limit, since the search itself carries no LIMIT.
        const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), s.int64(0));
        if (it != m_rowIds.end()) {
            moveTo(static_cast<int>(it - m_rowIds.begin()));
            m_noMatch = false;
            return;
        }
    }
}

// A code is found by the field's own index, without the set's order (which would make
// SQLite walk the order's index instead); of the few rows that carry it, the first in
// the set's order is the one.
void RecordSet::findExactly(const QString &column, const QString &text)
{
    Statement s(*m_db, QStringLiteral("SELECT rowid FROM ") + Database::quoted(m_query.table) +
                           QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"));
    s.bind(1, text);
    auto first = m_rowIds.end();
    while (s.step()) {
        // The set's own condition is not in this SQL; a row outside the set is simply not found in
        // m_rowIds.
        const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), s.int64(0));
        // end() compares greater than any real position, so misses never win: hits at positions 7
        // and 3 leave 3.
        first = std::min(first, it);
    }
    if (first != m_rowIds.end()) {
        moveTo(static_cast<int>(first - m_rowIds.begin()));
        m_noMatch = false;
    }
}

QStringList RecordSet::texts(int position) const
{
    QStringList result;
    if (!m_open || position < 0 || position >= fieldCount())
        return result;
    // The listed field was read along with the rows, so it needs no query.
    if (position == m_listedField) {
        for (int row = 0; row < m_listedTexts.size(); ++row)
            result << m_listedTexts.at(row);
        return result;
    }
    result.reserve(RecordCount());
    Statement s(*m_db, QStringLiteral("SELECT rowid, ") +
                           Database::quoted(m_columns[position].name) + m_query.fromWhereOrder);
    s.bindAll(m_query.params);
    size_t i = 0;
    while (s.step() && i < m_rowIds.size()) {
        if (s.int64(0) != m_rowIds[i])
            continue; // a row added since the set opened
        result << s.value(1, m_columns[position].declaredType).toString();
        ++i;
    }
    // Rows deleted since the set opened still hold their place, as empty texts.
    while (result.size() < RecordCount())
        result << QString();
    return result;
}

// Nothing reopens a closed set; RecordCount() still answers, but moves, searches and reads find no
// row.
void RecordSet::Close()
{
    m_open = false;
    m_bof = m_eof = true;
}

bool DataSource::Refresh(QString *error)
{
    // Dropped first, so after any failure below Recordset() is null.
    m_recordset.reset();
    // The connection is kept while the path is unchanged. After a failed open m_db is null, so the
    // next call tries again.
    if (!m_db || m_openedPath != m_databaseName) {
        m_db.reset();
        std::unique_ptr<Database> db = Database::open(m_databaseName, error);
        if (!db)
            return false;
        m_db = std::move(db);
        m_openedPath = m_databaseName;
    }
    std::optional<MappedQuery> query = QueryMap::recordSource(*m_db, m_recordSource, error);
    if (!query)
        return false;
    // The rows, and the listed field's values with them: one pass over the set's order.
    const QVector<Database::Column> columns = m_db->columns(query->table);
    // An unknown listed field is no error: it stays -1 and the set opens without listed texts.
    int listed = -1;
    for (int i = 0; i < columns.size() && !m_listedField.isEmpty(); ++i)
        if (columns[i].name.compare(m_listedField, Qt::CaseInsensitive) == 0)
            listed = i;
    const QString listedColumn =
        listed >= 0 ? QStringLiteral(", ") + Database::quoted(columns[listed].name) : QString();
    const QString limit = m_rowLimit > 0 ? QStringLiteral(" LIMIT %1").arg(m_rowLimit) : QString();
    Statement s(*m_db,
                QStringLiteral("SELECT rowid") + listedColumn + query->fromWhereOrder + limit);
    s.bindAll(query->params);
    std::vector<qint64> rowIds;
    TextColumn texts;
    {
        // Room for as many rows as the table's last rowid says (a big list then grows
        // without copying itself over and over: a third of the read at 200,000 items).
        Statement last(*m_db,
                       QStringLiteral("SELECT max(rowid) FROM ") + Database::quoted(query->table));
        const qint64 most = m_rowLimit > 0 ? m_rowLimit : 1000000;
        // Only an estimate for reserving memory, so gaps in the rowids do no harm. The clamp keeps
        // a very high rowid from reserving too much: a last rowid of 200000 with a limit of 500
        // reserves 500.
        const qint64 rows = last.step() ? std::clamp<qint64>(last.int64(0), 0, most) : 0;
        rowIds.reserve(static_cast<size_t>(rows));
        if (listed >= 0)
            texts.reserve(static_cast<int>(rows), static_cast<size_t>(rows) * 32);
    }
    // Both lists grow together, so a text's index is also its row's position in the set.
    while (s.step()) {
        rowIds.push_back(s.int64(0));
        if (listed >= 0)
            texts.append(s.utf8(1, columns[listed].declaredType));
    }
    // The loop ends the same way on an error as at the end of the rows; without this check a
    // partly read set would look complete.
    if (!s.ok()) {
        if (error)
            *error = s.error();
        return false;
    }
    m_recordset = std::make_unique<RecordSet>(m_db, std::move(*query), std::move(rowIds), listed,
                                              std::move(texts));
    m_recordset->MoveFirst();
    return true;
}

bool RefreshDataSource(DataSource &source, QString *error)
{
    if (!source.Refresh(error))
        return false;
    RecordSet *rs = source.Recordset();
    // An empty set has both marks true, so both moves are skipped.
    if (!rs->isBOF())
        rs->MoveLast();
    if (!rs->isEOF())
        rs->MoveFirst();
    return true;
}
