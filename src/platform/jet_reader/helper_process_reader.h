#pragma once

#include "platform/catalogue_source.h"

#include <atomic>

// Runs the reader program velmora-jet-reader as a child process under a time limit, so
// that a damaged file that crashes or hangs the Jet library cannot touch the station. The
// reader confines itself before it reads (no file but its input and output, no network,
// no program, bounded memory and CPU time) and writes "<sqlitePath>.partial"; the finished
// file is put in place here.
class HelperProcessJetReader : public CatalogueSource
{
  public:
    explicit HelperProcessJetReader(QString helperPath = defaultHelperPath(),
                                    int timeoutMs = 120000);
    QString fileName(CatalogueFile file) const override
    {
        return file == CatalogueFile::Stock ? QStringLiteral("Stok.Mdb")
                                            : QStringLiteral("Cari.Mdb");
    }
    QString fileKind() const override { return QStringLiteral("Access (Jet) veritabanı"); }
    CatalogueRead read(const QString &jetPath, const QString &sqlitePath,
                       const QList<CatalogueSortKey> &sortKeys = {}) override;
    void stop() override { m_stopped = true; }

    // Beside the running executable, else where the build put it.
    static QString defaultHelperPath();

  private:
    QString m_helperPath;
    int m_timeoutMs;
    std::atomic_bool m_stopped{false};
};
