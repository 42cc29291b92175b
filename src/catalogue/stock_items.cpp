#include "stock_items.h"

#include "catalogue_shape.h"
#include "database.h"

#include <algorithm>

namespace
{

QString quoted(const QString &name)
{
    return Database::quoted(name);
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A field's real spelling and type in `table`, letter case ignored; empty when absent.
std::pair<QString, QString> fieldOf(const Database &db, const QString &table, const QString &name)
{
    for (const Database::Column &c : db.columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return {c.name, c.declaredType};
    return {};
}

// The order of a list by `field`: by its stored sort key where the file has one (from an
// index), else by the station's own collation. The text's bytes, then rowid break ties,
// so every read of the same rows sees the same order.
QString orderBy(const Database &db, const QString &table, const QString &field,
                const QString &sortKey)
{
    const QString key = sortKey.isEmpty() ? QString() : fieldOf(db, table, sortKey).first;
    if (!key.isEmpty())
        return QStringLiteral(" ORDER BY %1, %2, rowid").arg(quoted(key), quoted(field));
    return QStringLiteral(" ORDER BY %1 COLLATE TURKISH, rowid").arg(quoted(field));
}

} // namespace

StockItems::StockItems() = default;
StockItems::~StockItems() = default;
StockItems::StockItems(StockItems &&) noexcept = default;
StockItems &StockItems::operator=(StockItems &&) noexcept = default;

bool StockItems::findFields(QString *error)
{
    using namespace CatalogueShape;
    m_table = m_db->tableName(kItems);
    if (m_table.isEmpty())
        return fail(error, QStringLiteral("no table %1 in %2").arg(kItems, m_db->path()));
    const std::pair<Field *, QString> wanted[] = {{&m_name, kName},
                                                  {&m_barcode, kBarcode},
                                                  {&m_price, kPrice},
                                                  {&m_minimumBase, kMinimumBase},
                                                  {&m_hidden, kHidden}};
    for (const auto &[field, name] : wanted) {
        const auto [real, type] = fieldOf(*m_db, m_table, name);
        if (real.isEmpty())
            return fail(error, QStringLiteral("no field %1 in %2").arg(name, m_table));
        *field = {real, type};
    }
    m_order = orderBy(*m_db, m_table, m_name.name, kNameSortKey);
    return true;
}

bool StockItems::RefreshDataSource(const QString &stockFile, int firstRows, QString *error)
{
    m_rowIds.clear();
    m_names = TextColumn();
    if (!m_db || m_db->path() != stockFile) {
        m_db.reset();
        std::unique_ptr<Database> db = Database::open(stockFile, error);
        if (!db)
            return false;
        m_db = std::move(db);
    }
    if (!findFields(error))
        return false;
    const QString limit = firstRows > 0 ? QStringLiteral(" LIMIT %1").arg(firstRows) : QString();
    Statement s(*m_db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = 0")
                               .arg(quoted(m_name.name), quoted(m_table), quoted(m_hidden.name)) +
                           m_order + limit);
    {
        // Room for as many rows as the table's last rowid says (a big list then grows
        // without copying itself over and over: a third of the read at 200,000 items).
        Statement last(*m_db, QStringLiteral("SELECT max(rowid) FROM ") + quoted(m_table));
        const qint64 most = firstRows > 0 ? firstRows : 1000000;
        const qint64 rows = last.step() ? std::clamp<qint64>(last.int64(0), 0, most) : 0;
        m_rowIds.reserve(static_cast<size_t>(rows));
        m_names.reserve(static_cast<int>(rows), static_cast<size_t>(rows) * 32);
    }
    while (s.step()) {
        m_rowIds.push_back(s.int64(0));
        m_names.append(s.utf8(1, m_name.type));
    }
    if (!s.ok()) {
        m_rowIds.clear();
        m_names = TextColumn();
        return fail(error, s.error());
    }
    return true;
}

std::optional<StockItem> StockItems::itemAt(int row, QString *error) const
{
    if (!m_db || row < 0 || row >= count()) {
        fail(error, QStringLiteral("row %1 is not in the list").arg(row));
        return std::nullopt;
    }
    const qint64 rowId = m_rowIds[static_cast<size_t>(row)];
    Statement s(*m_db, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE rowid = ?")
                           .arg(quoted(m_name.name), quoted(m_barcode.name), quoted(m_price.name),
                                quoted(m_minimumBase.name), quoted(m_table)));
    s.bind(1, rowId);
    if (!s.step()) {
        fail(error, s.ok() ? QStringLiteral("row %1 is no longer in %2").arg(rowId).arg(m_table)
                           : s.error());
        return std::nullopt;
    }
    return StockItem{s.value(0, m_name.type).toString(), s.value(1, m_barcode.type),
                     s.value(2, m_price.type), s.value(3, m_minimumBase.type)};
}

int StockItems::rowOf(qint64 rowId) const
{
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
    return it == m_rowIds.end() ? -1 : static_cast<int>(it - m_rowIds.begin());
}

// A code is found by the field's own index, without the list's order (which would make
// SQLite walk the order's index instead); of the few rows that carry it, the first in the
// list is the one.
int StockItems::rowOfBarcode(const QString &code) const
{
    if (!m_db || code.isEmpty())
        return -1;
    Statement s(*m_db, QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?")
                           .arg(quoted(m_table), quoted(m_barcode.name)));
    s.bind(1, code);
    int first = -1;
    while (s.step())
        if (const int row = rowOf(s.int64(0)); row >= 0 && (first < 0 || row < first))
            first = row;
    return first;
}

int StockItems::firstRowMatching(const QString &pattern) const
{
    if (!m_db || m_rowIds.empty())
        return -1;
    Statement s(*m_db, QStringLiteral("SELECT rowid FROM %1 WHERE tr_match(%2, ?) AND %3 = 0")
                               .arg(quoted(m_table), quoted(m_name.name), quoted(m_hidden.name)) +
                           m_order);
    s.bind(1, pattern);
    // Items added to the file since the list was read are not in it: passed over.
    while (s.step())
        if (const int row = rowOf(s.int64(0)); row >= 0)
            return row;
    return -1;
}

void StockItems::setBusyWait(int ms)
{
    if (m_db)
        m_db->setBusyWait(ms);
}

std::optional<QStringList> readStaff(const QString &accountsFile, QString *error)
{
    using namespace CatalogueShape;
    const std::unique_ptr<Database> db = Database::open(accountsFile, error);
    if (!db)
        return std::nullopt;
    const QString table = db->tableName(kAccounts);
    const auto [title, titleType] = fieldOf(*db, table, kTitle);
    const QString group = fieldOf(*db, table, kGroup).first;
    if (table.isEmpty() || title.isEmpty() || group.isEmpty()) {
        fail(error, QStringLiteral("no %1 with %2 and %3 in %4")
                        .arg(kAccounts, kTitle, kGroup, accountsFile));
        return std::nullopt;
    }
    Statement s(*db, QStringLiteral("SELECT %1 FROM %2 WHERE tr_fold(%3) = tr_fold(?)")
                             .arg(quoted(title), quoted(table), quoted(group)) +
                         orderBy(*db, table, title, {}));
    s.bind(1, kStaffGroup);
    QStringList names;
    while (s.step())
        names << s.value(0, titleType).toString();
    if (!s.ok()) {
        fail(error, s.error());
        return std::nullopt;
    }
    return names;
}
