#pragma once

#include "catalogue/database.h"
#include "catalogue/local_catalogue.h"
#include "platform/jet_reader/helper_process_reader.h"

#include <QString>
#include <QTemporaryDir>

// Paths of the test data: the project's copies of small/, paket-mart/ and corrupt/, and
// the shared fixtures (big/, jet3/) read in place when they are there.
namespace Fixture
{
QString data(const QString &relative);   // tests/data/<relative>
QString shared(const QString &relative); // ../shared/fixtures/<relative>, "" if absent
HelperProcessJetReader reader(int timeoutMs = 120000);

// Imports a Jet file into `folder`/<name> with the real reader; fails the test on error.
QString importInto(const QTemporaryDir &folder, LocalCatalogue::File file, const QString &jetPath);

// Reads a Jet file with the real reader into `folder`/<outName>; "" when the read failed.
QString readJet(const QTemporaryDir &folder, const QString &jetPath, const QString &outName);

// A whole table of a file as it was written, read past the station's own reads: its
// fields in order and its rows in the file's order, each value as the station would read
// it (typed by the field's declared Jet type). For checking what the reader and the
// update wrote.
struct Table {
    bool ok = false;
    QStringList fields;
    QStringList types;
    QList<QVariantList> rows;

    int field(const QString &name) const; // letter case ignored; -1 when absent
    // The first row whose `field` holds `text`; -1 when none does.
    int rowWhere(const QString &field, const QString &text) const;
    QVariant value(int row, const QString &field) const;
};
Table table(const QString &path, const QString &name);

// Reads one of the CSV dumps of the fixtures: header line, then rows of fields; an empty
// unquoted field is null (an invalid QString), quoted fields may span lines.
struct Csv {
    QStringList header;
    QList<QStringList> rows;
};
Csv readCsv(const QString &path);
} // namespace Fixture
