#pragma once

#include "database.h"

#include <QString>
#include <QVariant>
#include <optional>

// The station's Jet query texts, recognised by shape and run as SQLite statements of the
// same meaning. Only three shapes exist: a whole table ("StokKartlar"),
// "Select * From T [Where F=<literal>] [Order By F [Asc|Desc]]" and "DELETE FROM T".
// Table and field names are checked against the file and matched without regard to
// letter case; text comparison ignores letter case (Turkish rules) and Order By sorts in
// Turkish alphabetical order (by the field's stored sort key "<field>Sira" where the file
// has one).
struct MappedQuery {
    QString table;          // real name in the file
    QString fromWhereOrder; // " FROM ... [WHERE ...] ORDER BY ..." in the set's order
    QString whereSql;       // "" or "AND ..." condition for further searches
    QString orderSql;       // ORDER BY clause
    QVariantList params;    // literals of the condition, bound by position
};

namespace QueryMap
{
std::optional<MappedQuery> recordSource(const Database &db, const QString &jetText, QString *error);
} // namespace QueryMap
