#pragma once

#include <QString>

// The record sources the main window lists its catalogue with.
namespace StationQueries
{
inline const QString listedItems =
    QStringLiteral("Select * From StokKartlar Where StokGizle=False Order By StokAdi ASC");
inline const QString staff =
    QStringLiteral("Select * From CariKartlar Where Gurup='Eleman' Order By Unvan Asc");
} // namespace StationQueries
