#include "station_queries.h"

#include "record_set.h"

namespace StationQueries
{

std::optional<QStringList> readStaff(const QString &accountsFile, QString *error)
{
    DataSource dataTmp;
    dataTmp.setDatabaseName(accountsFile);
    dataTmp.setRecordSource(staff);
    if (!RefreshDataSource(dataTmp, error))
        return std::nullopt;
    RecordSet *rs = dataTmp.Recordset();
    const QStringList names = rs->texts(rs->fieldPosition(QStringLiteral("Unvan")));
    rs->Close();
    return names;
}

} // namespace StationQueries
