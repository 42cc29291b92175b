/*
 * Reads the Unvan texts of the staff record source through a temporary DataSource; a failed open
 * gives nullopt, while a source without rows gives an empty list.
 */
#include "station_queries.h"

#include "record_set.h"

namespace StationQueries
{

std::optional<QStringList> readStaff(const QString &accountsFile, QString *error)
{
    DataSource accounts;
    accounts.setDatabaseName(accountsFile);
    accounts.setRecordSource(staff);
    if (!RefreshDataSource(accounts, error))
        return std::nullopt;
    RecordSet *rs = accounts.Recordset();
    const QStringList names = rs->texts(rs->fieldPosition(QStringLiteral("Unvan")));
    rs->Close();
    return names;
}

} // namespace StationQueries
