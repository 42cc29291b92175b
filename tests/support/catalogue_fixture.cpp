/*
 * Gives the tests their input: paths of test data, catalogue files made from Jet files by the real
 * reader process, opened data sources and parsed CSV dumps. Both Jet helpers make a reader for a
 * single call and write into the caller's temporary folder, so the resulting path is good only
 * while that folder lives.
 */
#include "catalogue_fixture.h"
#include "platform/jet_reader/helper_process_reader.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace Fixture
{

QString data(const QString &relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + relative;
}

QString shared(const QString &relative)
{
    const QString path = QStringLiteral(VELMORA_SHARED_FIXTURES "/") + relative;
    // A null string tells the caller that the shared fixture is absent.
    return QFile::exists(path) ? path : QString();
}

HelperProcessJetReader reader(int timeoutMs)
{
    return HelperProcessJetReader(QStringLiteral(VELMORA_JET_READER), timeoutMs);
}

QString importInto(const QTemporaryDir &folder, LocalCatalogue::File file, const QString &jetPath)
{
    const QString target =
        folder.filePath(file == LocalCatalogue::File::Stock ? QStringLiteral("Stok.db")
                                                            : QStringLiteral("Cari.db"));
    HelperProcessJetReader r = reader();
    QString message;
    // qFail records the failure but by default does not leave the test function, so the target
    // path is returned even then.
    if (!LocalCatalogue::importJet(file, jetPath, target, r, &message))
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    return target;
}

QString readJet(const QTemporaryDir &folder, const QString &jetPath, const QString &outName)
{
    const QString out = folder.filePath(outName);
    HelperProcessJetReader r = reader();
    const JetReadResult result = r.read(jetPath, out);
    return result.status == JetReadResult::Status::Ok ? out : QString();
}

bool open(DataSource &source, const QString &path, const QString &recordSource)
{
    source.setDatabaseName(path);
    source.setRecordSource(recordSource);
    QString error;
    if (RefreshDataSource(source, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

Csv readCsv(const QString &path)
{
    QFile f(path);
    Csv csv;
    if (!f.open(QIODevice::ReadOnly))
        return csv;
    const QString text = QString::fromUtf8(f.readAll());
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, wasQuoted = false;
    // Keeps null apart from empty: two commas in a row give a null field, while a pair of quotes
    // between them gives an empty one.
    auto endField = [&] {
        record << (field.isEmpty() && !wasQuoted ? QString() : field);
        field = QStringLiteral("");
        field.clear();
        wasQuoted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, so the second is skipped and the
            // field stays open.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endField();
            records << record;
            record.clear();
        } else if (c != QLatin1Char('\r')) {
            // Carriage returns outside quotes are dropped, so both line endings read alike.
            field += c;
        }
    }
    // Takes in a last record that has no newline after it.
    if (!field.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    if (!records.isEmpty())
        csv.header = records.takeFirst();
    csv.rows = records;
    return csv;
}

} // namespace Fixture
