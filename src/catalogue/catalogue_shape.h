#pragma once

#include "platform/catalogue_source.h"

#include <QList>
#include <QString>
#include <QStringList>

// The catalogue's shape, written once: its two files, their tables, the fields the
// station reads by name, what a file must have to be taken, and how the update copies a
// table (by position, as the shop's files demand). The reads, the first install, the
// renewal and the checks all take it from here.

namespace CatalogueShape
{

// Stock: the items.
inline const QString kItems = QStringLiteral("StokKartlar");
inline const QString kName = QStringLiteral("StokAdi"); // at position 1, the list's field
inline const QString kBarcode = QStringLiteral("Barkod");
inline const QString kPrice = QStringLiteral("Fiyat");
inline const QString kMinimumBase = QStringLiteral("gFiyat"); // the minimum's base
inline const QString kHidden = QStringLiteral("StokGizle");   // Yes/No: not listed
// The stored sort key of the item's name (Turkish alphabetical order), after the
// delivered fields.
inline const QString kNameSortKey = QStringLiteral("StokAdiSira");
inline constexpr int kNamePosition = 1;

// Accounts: the staff are the accounts of one group.
inline const QString kAccounts = QStringLiteral("CariKartlar");
inline const QString kTitle = QStringLiteral("Unvan");
inline const QString kGroup = QStringLiteral("Gurup");
inline const QString kStaffGroup = QStringLiteral("Eleman"); // letter case ignored

// The catalogue file the station reads ("Stok.db", "Cari.db").
QString localName(CatalogueFile file);

struct Table {
    QString name;
    int minimumFields = 0;   // what the shop's files deliver at the least
    QStringList namedFields; // read by name: each must be there
    // The update's copy: the positions copied as they are, a position set to 0 (-1 none),
    // and the order rows are copied in (a field with its stored sort key; "" the
    // table's own).
    QList<int> copied;
    int zeroed = -1;
    QString orderBy;
    QString sortKey;
};

// The tables of a file, in the order the update copies them.
QList<Table> tables(CatalogueFile file);

// The statements that give a stock file the indexes and trigger its list is read by.
QStringList listIndexes(CatalogueFile file);

} // namespace CatalogueShape
