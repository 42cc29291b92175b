/*
 * Turns fixture files into tables and records that tests can compare. Jet files go through the
 * helper process reader, by an import or a plain read, and come out as database files in the
 * caller's temporary folder, from which table() loads one table whole into memory; readCsv parses
 * the dumps. Missing data comes back as a value, such as an empty path, -1 or ok left false, so
 * callers have to check.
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
    // qFail records the failure but does not leave the calling test, which still receives the
    // target path.
    if (!LocalCatalogue::importFile(file, jetPath, target, r, &message))
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    return target;
}

QString readJet(const QTemporaryDir &folder, const QString &jetPath, const QString &outName)
{
    const QString out = folder.filePath(outName);
    HelperProcessJetReader r = reader();
    const CatalogueRead result = r.read(jetPath, out);
    return result.status == CatalogueRead::Status::Ok ? out : QString();
}

int Table::field(const QString &name) const
{
    for (int f = 0; f < fields.size(); ++f)
        if (fields[f].compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

int Table::rowWhere(const QString &name, const QString &text) const
{
    const int f = field(name);
    // An unknown field gives f = -1, which ends the loop before any row is indexed. Nulls are
    // skipped because their text is empty and would match a search for "".
    for (int r = 0; f >= 0 && r < rows.size(); ++r)
        if (!rows[r][f].isNull() && rows[r][f].toString() == text)
            return r;
    return -1;
}

QVariant Table::value(int row, const QString &name) const
{
    const int f = field(name);
    return row >= 0 && row < rows.size() && f >= 0 ? rows[row][f] : QVariant();
}

Table table(const QString &path, const QString &name)
{
    Table t;
    QString error;
    const std::unique_ptr<Database> db = Database::open(path, &error);
    const QString real = db ? db->tableName(name) : QString();
    if (real.isEmpty()) {
        qWarning("no table %s in %s: %s", qPrintable(name), qPrintable(path), qPrintable(error));
        return t;
    }
    // Names and types are gathered in column order, so index f means the same column in both lists
    // and in the SELECT * below.
    for (const Database::Column &c : db->columns(real)) {
        t.fields << c.name;
        t.types << c.declaredType;
    }
    Statement s(*db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoted(real)));
    while (s.step()) {
        QVariantList row;
        for (int f = 0; f < t.fields.size(); ++f)
            row << s.value(f, t.types[f]);
        t.rows << row;
    }
    // The loop can end on an error as well as after the last row, so ok is taken from the
    // statement afterwards.
    t.ok = s.ok();
    return t;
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
    auto endField = [&] {
        record << (field.isEmpty() && !wasQuoted ? QString() : field);
        field = QStringLiteral("");
        field.clear();
        wasQuoted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Must be tested before the closing quote: a doubled quote inside a quoted field
            // stands for one, so "a""b" reads as a"b.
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
            // A blank line also becomes a record, holding a single empty field.
            endField();
            records << record;
            record.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // Keeps a last line that has no newline; after a final newline both are empty and no extra
    // record appears.
    if (!field.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    // takeFirst needs a non-empty list, so an empty file leaves header and rows empty.
    if (!records.isEmpty())
        csv.header = records.takeFirst();
    csv.rows = records;
    return csv;
}

} // namespace Fixture
