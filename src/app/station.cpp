/*
 * Loads the item and staff lists from the local catalogue files and gathers a message for each
 * step that fails, so the caller gets whatever could be read together with the reasons for the
 * gaps. Missing files are installed first, because the later checks look at what is present
 * locally. The two lists are read independently: a failure in one does not stop the other.
 */
#include "station.h"

#include <QDir>

CatalogueLists loadCatalogue(const LocalCatalogue &catalogue, JetFileReader &reader,
                             DataSource &data1)
{
    CatalogueLists lists;
    lists.problems = catalogue.installMissing(reader);

    // One message covers either file missing; the file that is present is still read below.
    if (!catalogue.hasLocal(LocalCatalogue::File::Stock) ||
        !catalogue.hasLocal(LocalCatalogue::File::Accounts)) {
        lists.problems << QStringLiteral("Katalog bulunamadı. Stok.Mdb ve Cari.Mdb dosyaları "
                                         "şu klasörde olmalı: %1")
                              .arg(QDir::toNativeSeparators(catalogue.folder()));
    }

    QString error;
    // The caller's data source is pointed at the stock file and query even when the file is
    // absent; only the refresh depends on the file.
    data1.setDatabaseName(catalogue.localPath(LocalCatalogue::File::Stock));
    data1.setRecordSource(StationQueries::listedItems);
    if (catalogue.hasLocal(LocalCatalogue::File::Stock)) {
        if (RefreshDataSource(data1, &error))
            lists.items = data1.Recordset()->texts(1);
        else
            lists.problems << QStringLiteral("Stok listesi okunamadı: %1").arg(error);
    }

    if (catalogue.hasLocal(LocalCatalogue::File::Accounts)) {
        // The staff list needs only a temporary data source, so its record set is closed here once
        // the names are copied out.
        DataSource dataTmp;
        dataTmp.setDatabaseName(catalogue.localPath(LocalCatalogue::File::Accounts));
        dataTmp.setRecordSource(StationQueries::staff);
        if (RefreshDataSource(dataTmp, &error)) {
            RecordSet *rs = dataTmp.Recordset();
            // The column is looked up once, before the loop, and not again for each record.
            const int unvan = rs->fieldPosition(QStringLiteral("Unvan"));
            for (; !rs->isEOF(); rs->MoveNext())
                lists.staff << rs->value(unvan).toString();
            rs->Close();
        } else {
            lists.problems << QStringLiteral("Eleman listesi okunamadı: %1").arg(error);
        }
    }
    return lists;
}
