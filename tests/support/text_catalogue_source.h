/*
 * Turns a text file of bracketed table sections into an SQLite file that takes the place of the
 * one at the given path. The text is cut at the section lines, and each body passes through a
 * temporary CSV file, has its column types inferred from all its rows, and is then created and
 * filled as one table. Everything is written to a ".partial" file beside the target, so a failed
 * read leaves the earlier file as it was. The one database handle and the result are shared by all
 * sections, and the first section that fails ends the loop.
 */
#pragma once

#include "catalogue/database.h"
#include "common/turkish_text.h"
#include "platform/catalogue_source.h"
#include "support/catalogue_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

// A catalogue source of the tests' own, beside the Jet reader: the shop's files as plain
// text ("Stok.txt", "Cari.txt"), each a run of tables, a "[Table]" line followed by the
// table as CSV (a header of field names, then its rows; an empty unquoted field is
// null). A field whose every value is a whole number is LONG, a number DOUBLE, anything
// else TEXT; a digit run with a leading zero (a barcode) is text. It reaches the station through
// the same seam as the Jet reader.
class TextCatalogueSource : public CatalogueSource
{
  public:
    QString fileName(CatalogueFile file) const override
    {
        return file == CatalogueFile::Stock ? QStringLiteral("Stok.txt")
                                            : QStringLiteral("Cari.txt");
    }

    QString fileKind() const override { return QStringLiteral("katalog metni"); }

    // On success the status stays as CatalogueRead constructs it; only failures assign one. A
    // failure in a later section does not clear the counts already recorded for earlier ones.
    CatalogueRead read(const QString &path, const QString &sqlitePath,
                       const QList<CatalogueSortKey> &sortKeys = {}) override
    {
        CatalogueRead result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            result.status = CatalogueRead::Status::NotJet;
            return result;
        }
        const QString text = QString::fromUtf8(file.readAll());
        // The pattern consumes the line break, so a body starts at its header row. It needs a bare
        // "\n" after the bracket, which opening the file in Text mode provides for CRLF files too.
        static const QRegularExpression section(QStringLiteral(R"(^\[(\w+)\]\n)"),
                                                QRegularExpression::MultilineOption);
        QString error;
        std::unique_ptr<Database> db =
            Database::create(sqlitePath + QStringLiteral(".partial"), &error);
        bool ok = db != nullptr;
        QRegularExpressionMatchIterator it = section.globalMatch(text);
        if (!it.hasNext()) {
            QFile::remove(sqlitePath + QStringLiteral(".partial"));
            result.status = CatalogueRead::Status::NotJet; // no table at all: not one of ours
            return result;
        }
        while (ok && it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A body runs to the next section line or the end of the text: in "[A]\nx\n1\n[B]\n"
            // the first match ends at 4 and the next starts at 8, giving "x\n1\n".
            const qsizetype end = it.hasNext() ? it.peekNext().capturedStart() : text.size();
            const QString body = text.mid(m.capturedEnd(), end - m.capturedEnd());
            ok = writeTable(*db, m.captured(1), body, sortKeys, result);
        }
        // The database object must be gone before its file is removed or renamed below.
        db.reset();
        if (!ok) {
            QFile::remove(sqlitePath + QStringLiteral(".partial"));
            result.status = CatalogueRead::Status::Damaged;
            result.detail = QStringLiteral("table text");
            return result;
        }
        // QFile::rename does not overwrite, so the old file has to go first.
        QFile::remove(sqlitePath);
        QFile::rename(sqlitePath + QStringLiteral(".partial"), sqlitePath);
        return result;
    }

  private:
    static QString typeOf(const QList<QStringList> &rows, int field)
    {
        bool whole = true, number = true;
        for (const QStringList &row : rows) {
            const QString v = row.value(field);
            // Nulls do not affect the type, so a column with only nulls, or a table without rows,
            // gives LONG. A quoted empty field is not null and makes the column TEXT.
            if (v.isNull())
                continue;
            // "0" and "0.5" pass this test and stay numeric, while "05" makes the whole column
            // TEXT at once, keeping its zero.
            if (v.size() > 1 && v.startsWith(QLatin1Char('0')) && v.at(1).isDigit())
                return QStringLiteral("TEXT");
            bool isWhole = false, isNumber = false;
            v.toLongLong(&isWhole);
            v.toDouble(&isNumber);
            whole = whole && isWhole;
            number = number && isNumber;
        }
        return whole    ? QStringLiteral("LONG")
               : number ? QStringLiteral("DOUBLE")
                        : QStringLiteral("TEXT");
    }

    static bool writeTable(Database &db, const QString &table, const QString &body,
                           const QList<CatalogueSortKey> &sortKeys, CatalogueRead &result)
    {
        QTemporaryFile csvFile;
        if (!csvFile.open())
            return false;
        csvFile.write(body.toUtf8());
        // Closing flushes the bytes before the file is read again by name; the file itself lasts
        // until csvFile is destroyed.
        csvFile.close();
        const Fixture::Csv csv = Fixture::readCsv(csvFile.fileName());
        // Equal widths are what make the indexing by field below valid for each row.
        for (const QStringList &row : csv.rows)
            if (row.size() != csv.header.size())
                return false; // a damaged row
        QStringList columns, types;
        for (int f = 0; f < csv.header.size(); ++f) {
            types << typeOf(csv.rows, f);
            columns << Database::quoted(csv.header[f]) + QLatin1Char(' ') + types.last();
        }
        int keyOf = -1;
        QString keyField;
        for (const CatalogueSortKey &key : sortKeys)
            if (key.table == table) {
                // A key field absent from the header gives -1, and the table then gets no key
                // column.
                keyOf = int(csv.header.indexOf(key.field));
                keyField = key.keyField;
            }
        if (keyOf >= 0)
            columns << Database::quoted(keyField) + QStringLiteral(" BLOB");
        if (!db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(Database::quoted(table), columns.join(QStringLiteral(", ")))))
            return false;
        // Counted after the key column was added: two fields and a key give "?,?,?".
        const QString marks =
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        for (const QStringList &row : csv.rows) {
            QVariantList values;
            for (int f = 0; f < row.size(); ++f) {
                const QString &type = types[f];
                values << (row[f].isNull()                   ? QVariant()
                           : type == QLatin1String("LONG")   ? QVariant(row[f].toLongLong())
                           : type == QLatin1String("DOUBLE") ? QVariant(row[f].toDouble())
                                                             : QVariant(row[f]));
            }
            // The key goes last, matching its column's place. A null name still gets a key,
            // computed from zero bytes.
            if (keyOf >= 0) {
                const QByteArray name = row[keyOf].toUtf8();
                const std::string key =
                    TurkishText::sortKey({name.constData(), size_t(name.size())});
                values << QVariant(QByteArray(key.data(), qsizetype(key.size())));
            }
            if (!db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                             .arg(Database::quoted(table), marks),
                         values))
                return false;
        }
        result.rowCounts[table] = int(csv.rows.size());
        result.definedCounts[table] = int(csv.rows.size());
        return true;
    }
};
