#pragma once

#include "platform/jet_reader/jet_file_reader.h"

#include <QList>
#include <QString>
#include <QStringList>

// The two catalogue files beside the program, kept as SQLite files converted from the
// Jet files that the shop's main system delivers:
//   Stok.Mdb -> Stok.db (StokKartlar, Birim, Gurup)
//   Cari.Mdb -> Cari.db (CariKartlar)
class LocalCatalogue
{
  public:
    enum class File { Stock, Accounts };

    explicit LocalCatalogue(QString programFolder);

    QString folder() const { return m_folder; }
    static QString jetName(File file);  // "Stok.Mdb", "Cari.Mdb"
    QString localPath(File file) const; // the SQLite file the station reads
    bool hasLocal(File file) const;

    // The Jet file of that name in `folder`, whatever the letter case of its name; empty
    // when there is none.
    static QString findJetFile(const QString &folder, File file);

    // Converts a Jet file into `targetPath` all or nothing: read by the reader into a
    // staging file, checked (expected tables and fields), marked with the Jet file's
    // size, time and content digest, indexed, then moved into place.
    // On failure `targetPath` is untouched and `message` says in Turkish what is wrong
    // with which file.
    static bool importJet(File file, const QString &jetPath, const QString &targetPath,
                          JetFileReader &reader, QString *message);

    // The local files to build from the Jet file of the same name in the catalogue
    // folder: each one that is missing, or older than its Jet file (another size or time
    // and another content; a Jet file with another time is read whole to tell).
    QList<File> filesToImport() const;
    // Builds `files` (as filesToImport gave them), each all or nothing. Returns the
    // operator's messages of the files that failed; a failed file keeps its old local
    // catalogue.
    QStringList installFromJetFiles(JetFileReader &reader, const QList<File> &files) const;
    // The same for what filesToImport gives now.
    QStringList installFromJetFiles(JetFileReader &reader) const
    {
        return installFromJetFiles(reader, filesToImport());
    }
    bool needsInstall() const { return !filesToImport().isEmpty(); }
    // The local file was made from another content than the Jet file now beside it.
    bool isStale(File file) const;
    // What the local file was first made from, for a person to compare ("Stok.Mdb
    // 1.234.567 bayt, SHA-256 3f2a9c1e…"); "" when it carries no mark.
    QString sourceMark(File file) const;

    // Checks that every table the reader wrote holds as many rows as it reported and as
    // the Jet file's definition states; the operator's message, or "".
    static QString checkCounts(const QString &jetPath, const JetReadResult &read,
                               const class Database &db);
    // Puts a finished file in place of `targetPath` in one step: its bytes on the disk
    // first, then a rename over the old file, then the folder's entry on the disk. A
    // connection still open on the old file goes on reading the old catalogue, whole,
    // until it is closed; every file opened afterwards is the new one. False with `error`;
    // `builtPath` is then removed and `targetPath` left as it was.
    static bool putInPlace(const QString &builtPath, const QString &targetPath, QString *error);
    // A staging file name of this process's own, beside `targetPath`.
    static QString stagingName(const QString &targetPath);
    // Removes staging files in `folder` left by runs whose process has ended (a crash, a
    // kill); a running station's own are left alone.
    static void removeLeftovers(const QString &folder);

    // Checks a file read from `jetPath` for the tables and fields the station needs;
    // returns the operator's message, or "" when it has them.
    static QString checkTables(File file, const QString &jetPath, const class Database &db);

    // The names whose order the station lists by, each with a stored sort key beside it.
    static QList<JetSortKey> sortKeys(File file);
    // Brings a catalogue file to the layout this version lists from: the sort key field
    // (keys made for names without one: rows another tool added or renamed, files of
    // earlier versions), the list's indexes, and no index that names a collation of the
    // station's own. One transaction; false with `error`.
    static bool prepareFile(File file, class Database &db, QString *error);
    // The same for each local file there is; the operator's messages of those that failed.
    QStringList prepareLocalFiles() const;

    // The Turkish message for a failed read of `jetPath`.
    static QString readFailureMessage(const QString &jetPath, const JetReadResult &result);

  private:
    QString m_folder;
};
