#pragma once

// Local catalogues of 50,000, 200,000 and 1,000,000 items made from big/'s rows, so the
// benchmarks show how start-up, search and memory grow. Past 200,000 the rows come again
// under new codes and names (" 2", " 3", … after the name, "-2", "-3", … after the code),
// with their sort keys; below it the first rows are kept. The accounts are big/'s.
#include "catalogue/database.h"
#include "catalogue/local_catalogue.h"
#include "platform/jet_reader/helper_process_reader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace ScaledCatalogue
{

inline const QString kBigFolder = QStringLiteral(VELMORA_SHARED_FIXTURES "/big");
inline constexpr int kBigItems = 200000;

// The scales every scaled benchmark runs at.
inline constexpr int kScales[] = {50000, 200000, 1000000};

// The folder holding Stok.db and Cari.db at `items` (made once per process); "" with
// `error` when big/ is absent or the catalogue could not be made.
inline QString folder(int items, QString *error)
{
    static QTemporaryDir root;
    static QHash<int, QString> made;
    if (made.contains(items))
        return made[items];
    if (!QFile::exists(kBigFolder + QStringLiteral("/Stok.Mdb"))) {
        *error = QStringLiteral("../shared/fixtures/big is absent");
        return {};
    }
    const QString base = root.filePath(QStringLiteral("200000"));
    if (!made.contains(kBigItems)) {
        QDir().mkpath(base);
        HelperProcessJetReader reader(QStringLiteral(VELMORA_JET_READER));
        const LocalCatalogue catalogue(base);
        for (LocalCatalogue::File file :
             {LocalCatalogue::File::Stock, LocalCatalogue::File::Accounts})
            if (!LocalCatalogue::importFile(file,
                                            kBigFolder + QLatin1Char('/') + reader.fileName(file),
                                            catalogue.localPath(file), reader, error))
                return {};
        made[kBigItems] = base;
    }
    if (items == kBigItems)
        return base;

    const QString scaled = root.filePath(QString::number(items));
    QDir().mkpath(scaled);
    for (const char *name : {"Stok.db", "Cari.db"})
        if (!QFile::copy(base + QLatin1Char('/') + QLatin1String(name),
                         scaled + QLatin1Char('/') + QLatin1String(name))) {
            *error = QStringLiteral("cannot copy %1").arg(QLatin1String(name));
            return {};
        }
    std::unique_ptr<Database> db = Database::open(scaled + QStringLiteral("/Stok.db"), error);
    if (!db)
        return {};
    bool ok = db->exec(QStringLiteral("BEGIN"), {}, error);
    if (items < kBigItems) {
        ok = ok &&
             db->exec(QStringLiteral("DELETE FROM StokKartlar WHERE rowid > ?"), {items}, error);
    } else {
        // Every column of the original row, the code, name and sort key renewed.
        QStringList columns;
        for (const Database::Column &c : db->columns(QStringLiteral("StokKartlar")))
            columns << Database::quoted(c.name);
        QStringList values = columns;
        values.replaceInStrings(QStringLiteral("\"StokKodu\""),
                                QStringLiteral("\"StokKodu\" || '-' || ?1"));
        values.replaceInStrings(QStringLiteral("\"StokAdi\""),
                                QStringLiteral("\"StokAdi\" || ' ' || ?1"));
        values.replaceInStrings(QStringLiteral("\"StokAdiSira\""),
                                QStringLiteral("tr_sort_key(\"StokAdi\" || ' ' || ?1)"));
        const QString copy = QStringLiteral("INSERT INTO StokKartlar (%1) SELECT %2 FROM "
                                            "StokKartlar WHERE rowid <= %3 LIMIT ?2")
                                 .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                                 .arg(kBigItems);
        for (int round = 2; ok && (round - 1) * kBigItems < items; ++round)
            ok = db->exec(copy, {round, std::min(kBigItems, items - (round - 1) * kBigItems)},
                          error);
    }
    ok = ok && db->exec(QStringLiteral("COMMIT"), {}, error);
    db.reset();
    if (!ok)
        return {};
    made[items] = scaled;
    return scaled;
}

} // namespace ScaledCatalogue
