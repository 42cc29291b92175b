#include "catalogue_shape.h"

namespace CatalogueShape
{

QString localName(CatalogueFile file)
{
    return file == CatalogueFile::Stock ? QStringLiteral("Stok.db") : QStringLiteral("Cari.db");
}

QList<Table> tables(CatalogueFile file)
{
    if (file == CatalogueFile::Stock)
        return {{kItems,
                 31,
                 {kName, kBarcode, kPrice, kMinimumBase, kHidden},
                 {0, 1, 2, 3, 15, 19, 30},
                 16,
                 kName,
                 kNameSortKey},
                {QStringLiteral("Gurup"), 2, {}, {0, 1}, -1, {}, {}},
                {QStringLiteral("Birim"), 1, {}, {0}, -1, {}, {}}};
    return {{kAccounts, 45, {kTitle, kGroup}, {0, 1, 44}, -1, {}, {}}};
}

// The item list reads the visible items in name order from one index, names included;
// names without a key (added by another tool, or renamed: the trigger clears the key) are
// found by a partial index that is empty in the usual case.
QStringList listIndexes(CatalogueFile file)
{
    if (file != CatalogueFile::Stock)
        return {};
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_Liste\" ON \"StokKartlar\" "
                           "(\"StokGizle\", \"StokAdiSira\", \"StokAdi\")"),
            // A scanned code finds its item at once.
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_Barkod\" ON \"StokKartlar\" "
                           "(\"Barkod\")"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS \"StokKartlar_SirasizAd\" ON "
                           "\"StokKartlar\" (\"StokAdi\") WHERE \"StokAdiSira\" IS NULL AND "
                           "\"StokAdi\" IS NOT NULL"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"StokKartlar_AdDegisti\" AFTER UPDATE "
                           "OF \"StokAdi\" ON \"StokKartlar\" BEGIN UPDATE \"StokKartlar\" SET "
                           "\"StokAdiSira\" = NULL WHERE rowid = NEW.rowid; END")};
}

} // namespace CatalogueShape
