#pragma once

#include "catalogue/local_catalogue.h"
#include "catalogue/record_set.h"

#include <QStringList>

// The record sources the station lists its catalogue with.
namespace StationQueries
{
inline const QString listedItems =
    QStringLiteral("Select * From StokKartlar Where StokGizle=False Order By StokAdi ASC");
inline const QString staff =
    QStringLiteral("Select * From CariKartlar Where Gurup='Eleman' Order By Unvan Asc");
} // namespace StationQueries

// What the start-up shows: the listed items and the salespersons, and the operator's
// messages about what could not be read.
struct CatalogueLists {
    QStringList items;
    QStringList staff;
    QStringList problems;
};

// Builds a missing local catalogue from the Jet files beside the program, then opens
// the item list (Data1) and the salesperson list (DataTmp).
CatalogueLists loadCatalogue(const LocalCatalogue &catalogue, JetFileReader &reader,
                             DataSource &data1);
