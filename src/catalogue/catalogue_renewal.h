#pragma once

#include "local_catalogue.h"

#include <QString>
#include <atomic>
#include <functional>

// The update's renewal of the local catalogue from an unpacked Jet file: the Jet file is
// read by the reader program into a staging file beside it, then the local tables get
// the fields the catalogue's shape copies of every row (by position: CatalogueShape), all
// tables of the file in one transaction, so a reader sees the old rows or the new ones
// and never a mix. Fields the shape does not copy take the local table's defaults.
namespace CatalogueRenewal
{

// Told the rows copied so far and the rows to copy, now and then during the copy.
using Progress = std::function<void(qint64 copied, qint64 total)>;

// Told once the Jet file has been read, before the copy.
using ReadDone = std::function<void()>;

// Renews `localFile` (Stok.db or Cari.db) from `jetFile`. False with the operator's
// message, the local file then as it was. `rows` gets the number of rows copied. Once
// `stop` turns true the copy ends unfinished (the station is closing).
bool renew(LocalCatalogue::File file, const QString &jetFile, const QString &localFile,
           CatalogueSource &reader, QString *message, int *rows = nullptr,
           const Progress &progress = {}, const ReadDone &readDone = {},
           const std::atomic_bool *stop = nullptr);

} // namespace CatalogueRenewal
