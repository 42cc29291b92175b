#pragma once

#include "catalogue_shape.h"
#include "platform/catalogue_source.h"

#include <QList>
#include <QString>
#include <QStringList>

// The two catalogue files beside the program, kept as SQLite files converted from the
// files the shop's main system delivers there (a catalogue source's: the Jet reader's
// Stok.Mdb and Cari.Mdb):
//   stock    -> Stok.db (StokKartlar, Birim, Gurup)
//   accounts -> Cari.db (CariKartlar)
class LocalCatalogue
{
  public:
    using File = CatalogueFile;

    explicit LocalCatalogue(QString programFolder);

    QString folder() const { return m_folder; }
    QString localPath(File file) const; // the SQLite file the station reads
    bool hasLocal(File file) const;

    // The file of that name in `folder`, whatever the letter case of its name; empty
    // when there is none.
    static QString findSourceFile(const QString &folder, const QString &name);
    // The source's delivered file beside the catalogue; empty when there is none.
    QString sourceFile(File file, const CatalogueSource &source) const;

    // Converts a delivered file into `targetPath` all or nothing (CatalogueBuild): read by
    // the source into a staging file, checked (expected tables and fields), marked with
    // the delivered file's size, time and content digest, indexed, then moved into place.
    // On failure `targetPath` is untouched and `message` says in Turkish what is wrong
    // with which file.
    static bool importFile(File file, const QString &jetPath, const QString &targetPath,
                           CatalogueSource &source, QString *message);

    // The local files to build from the source's file beside them: each one that is
    // missing, or older than that file (another size or time and another content; a file
    // with another time is read whole to tell).
    QList<File> filesToImport(const CatalogueSource &source) const;
    // Builds `files` (as filesToImport gave them), each all or nothing. Returns the
    // operator's messages of the files that failed; a failed file keeps its old local
    // catalogue.
    QStringList installFromSource(CatalogueSource &source, const QList<File> &files) const;
    // The same for what filesToImport gives now.
    QStringList installFromSource(CatalogueSource &source) const
    {
        return installFromSource(source, filesToImport(source));
    }
    bool needsInstall(const CatalogueSource &source) const
    {
        return !filesToImport(source).isEmpty();
    }
    // What the local file was first made from, for a person to compare ("Stok.db
    // kaynağı 1.234.567 bayt, SHA-256 3f2a9c1e…"); "" when it carries no mark.
    QString sourceMark(File file) const;

    // Removes staging files in `folder` left by runs whose process has ended (a crash, a
    // kill); a running station's own are left alone.
    static void removeLeftovers(const QString &folder);

    // The same for each local file there is; the operator's messages of those that failed.
    QStringList prepareLocalFiles() const;

  private:
    // The local file was made from another content than the source's file now beside it.
    bool isStale(File file, const CatalogueSource &source) const;

    QString m_folder;
};
