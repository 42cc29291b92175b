#pragma once

#include "catalogue/local_catalogue.h"
#include "catalogue/record_set.h"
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

// Sets up `source` on a catalogue file and runs RefreshDataSource; false when it fails.
bool open(DataSource &source, const QString &path, const QString &recordSource);

// Reads one of the CSV dumps of the fixtures: header line, then rows of fields; an empty
// unquoted field is null (an invalid QString), quoted fields may span lines.
struct Csv {
    QStringList header;
    QList<QStringList> rows;
};
Csv readCsv(const QString &path);
} // namespace Fixture
