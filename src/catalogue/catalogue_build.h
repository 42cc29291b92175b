#pragma once

#include "local_catalogue.h"

#include <QString>
#include <functional>

class Database;

// The one way a catalogue file is made from a Jet file, for the first install and for the
// update's renewal alike: the reader program reads the Jet file into a staging file; the
// staging file is checked (the rows the reader reported against the Jet file's definition,
// the tables and fields the station needs); the new file is made from it (`Steps::make`);
// and it is put in place of the target in one step. On any failure the target is left as
// it was, the run's files are removed, and the operator's message is returned ("" when the
// file was made).
namespace CatalogueBuild
{

struct Steps {
    // Where the reader writes.
    QString staging;
    // Makes the new file from the checked staging file (open as `staged`): its path (the
    // staging file itself, or one built beside the target), or "" with the operator's
    // message in `problem`.
    std::function<QString(Database &staged, const CatalogueRead &read, QString *problem)> make;
    // The operator's message for a staging file that will not open, and for a new file
    // that cannot be put in place (the system's words in `error`).
    std::function<QString(const QString &error)> notOpened;
    std::function<QString(const QString &error)> notPlaced;
    // Told once the Jet file has been read, before the file is made.
    std::function<void()> readDone = {};
};

QString run(LocalCatalogue::File file, const QString &jetPath, const QString &targetPath,
            CatalogueSource &reader, const Steps &steps);

// The steps, for whoever makes a file of its own from them.

// The Turkish message for a failed read of `jetPath`.
QString readFailureMessage(const QString &jetPath, const CatalogueRead &result,
                           const CatalogueSource &source);
// Checks that every table the reader wrote holds as many rows as it reported and as the
// Jet file's definition states; the operator's message, or "".
QString checkCounts(const QString &jetPath, const CatalogueRead &read, const Database &db);
// Checks a file read from `jetPath` for the tables and fields the station needs; returns
// the operator's message, or "" when it has them.
QString checkTables(LocalCatalogue::File file, const QString &jetPath, const Database &db);
// The names whose order the station lists by, each with a stored sort key beside it.
QList<CatalogueSortKey> sortKeys(LocalCatalogue::File file);
// Brings a catalogue file to the layout this version lists from: the sort key field (keys
// made for names without one: rows another tool added or renamed, files of earlier
// versions), the list's indexes, and no index that names a collation of the station's
// own. One transaction; false with `error`.
bool prepareFile(LocalCatalogue::File file, Database &db, QString *error);
// Puts a finished file in place of `targetPath` in one step: its bytes on the disk first,
// then a rename over the old file, then the folder's entry on the disk. A connection still
// open on the old file goes on reading the old catalogue, whole, until it is closed; every
// file opened afterwards is the new one. False with `error`; `builtPath` is then removed
// and `targetPath` left as it was.
bool putInPlace(const QString &builtPath, const QString &targetPath, QString *error);
// A staging file name of this process's own, beside `targetPath`.
QString stagingName(const QString &targetPath);

} // namespace CatalogueBuild
