#pragma once

#include "catalogue_shape.h"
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
    using File = CatalogueFile;

    explicit LocalCatalogue(QString programFolder);

    QString folder() const { return m_folder; }
    static QString jetName(File file);  // "Stok.Mdb", "Cari.Mdb"
    QString localPath(File file) const; // the SQLite file the station reads
    bool hasLocal(File file) const;

    // The Jet file of that name in `folder`, whatever the letter case of its name; empty
    // when there is none.
    static QString findJetFile(const QString &folder, File file);

    // Converts a Jet file into `targetPath` all or nothing (CatalogueBuild): read by the
    // reader into a staging file, checked (expected tables and fields), marked with the
    // Jet file's size, time and content digest, indexed, then moved into place.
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
    // What the local file was first made from, for a person to compare ("Stok.Mdb
    // 1.234.567 bayt, SHA-256 3f2a9c1e…"); "" when it carries no mark.
    QString sourceMark(File file) const;

    // Removes staging files in `folder` left by runs whose process has ended (a crash, a
    // kill); a running station's own are left alone.
    static void removeLeftovers(const QString &folder);

    // The same for each local file there is; the operator's messages of those that failed.
    QStringList prepareLocalFiles() const;

  private:
    // The local file was made from another content than the Jet file now beside it.
    bool isStale(File file) const;

    QString m_folder;
};
