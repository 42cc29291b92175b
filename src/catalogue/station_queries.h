#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The record sources the main window lists its catalogue with.
namespace StationQueries
{
inline const QString listedItems =
    QStringLiteral("Select * From StokKartlar Where StokGizle=False Order By StokAdi ASC");
inline const QString staff =
    QStringLiteral("Select * From CariKartlar Where Gurup='Eleman' Order By Unvan Asc");

// The salespeople's names (Unvan) of an accounts catalogue file, in the list's order;
// nothing, with `error`, when the file cannot be read.
std::optional<QStringList> readStaff(const QString &accountsFile, QString *error);
} // namespace StationQueries
