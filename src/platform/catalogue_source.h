#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The two files of the shop's catalogue: the stock (items, units, groups) and the
// accounts (the staff among them).
enum class CatalogueFile { Stock, Accounts };

// How the read of a delivered catalogue file into SQLite ended.
struct CatalogueRead {
    enum class Status {
        Ok,
        NotJet,        // the file is not of the source's kind (or cannot be opened)
        Damaged,       // a table, a row or a value could not be read, or rows are missing
        Crashed,       // the reader died
        TimedOut,      // the reader did not finish in time
        WriteFailed,   // the SQLite file could not be written
        ReaderMissing, // the reader program is not installed
        Stopped,       // the station stopped the read (it is closing)
        Confined,      // the reader's confinement ended it: a call or use it may not make
        Unconfined     // the reader could not confine itself, so it read nothing
    };
    Status status = Status::Ok;
    QString detail;                   // technical detail, for the log and the message
    QMap<QString, int> rowCounts;     // table -> rows read, on success
    QMap<QString, int> definedCounts; // table -> rows its definition states
    int landlockAbi = -1;             // the reader's file confinement; 0 = the kernel has none
    bool diskFull = false;            // WriteFailed: the output's disk is full
    qint64 writtenBytes = -1;         // WriteFailed: what the output held when it failed
    qint64 freeBytes = -1;            // WriteFailed: room left on the output's disk then
};

// A field that gets a stored sort key: `keyField` of `table` holds TurkishText::sortKey
// of `field`, after the file's own fields.
struct CatalogueSortKey {
    QString table;
    QString field;
    QString keyField;
};

// Where the shop's catalogue comes from, as its main system delivers it (beside the
// program, or in the update's package): the name each file is delivered under, and the
// read of such a file into a new SQLite file with the same tables, fields (in their
// order) and rows. The Jet reader (jet_reader/) is the station's; the tests have one of
// their own.
class CatalogueSource
{
  public:
    virtual ~CatalogueSource() = default;
    // The delivered file's name ("Stok.Mdb"); found in a folder whatever its letter case.
    virtual QString fileName(CatalogueFile file) const = 0;
    // What such a file is, in the operator's words ("Access (Jet) veritabanı").
    virtual QString fileKind() const = 0;
    // Writes `sqlitePath` only on success; on failure nothing is left there.
    virtual CatalogueRead read(const QString &path, const QString &sqlitePath,
                               const QList<CatalogueSortKey> &sortKeys = {}) = 0;
    // Ends a read under way at once, and every later one: the station is closing. Any
    // thread may call it.
    virtual void stop() {}
};
