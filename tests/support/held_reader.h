#pragma once

#include "catalogue/database.h"
#include "platform/catalogue_source.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

// The update's Jet reader in tests: the real one, except that a test may hold a read
// before it begins (until the test lets go, or the station stops the reader), and may
// have the stock file's staging made from a catalogue file of its own making.
class HeldReader : public CatalogueSource
{
  public:
    explicit HeldReader(CatalogueSource &real) : m_real(real) {}
    QString fileName(CatalogueFile file) const override { return m_real.fileName(file); }
    QString fileKind() const override { return m_real.fileKind(); }

    // A read of the Jet file named `jetName` (letter case ignored) waits until release().
    void holdBefore(const QString &jetName)
    {
        QMutexLocker lock(&m_mutex);
        m_holdName = jetName;
        m_held = false;
    }
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_holdName.clear();
        m_changed.wakeAll();
    }
    // On the test's thread: true once a read is waiting.
    bool isHolding()
    {
        QMutexLocker lock(&m_mutex);
        return m_held && !m_holdName.isEmpty();
    }

    // The stock file's staging is a copy of `catalogueFile` (its tables as the reader
    // writes them), whatever the package holds.
    void replaceStock(const QString &catalogueFile) { m_stockSource = catalogueFile; }

    CatalogueRead read(const QString &jetPath, const QString &sqlitePath,
                       const QList<CatalogueSortKey> &sortKeys = {}) override
    {
        const QString name = QFileInfo(jetPath).fileName();
        bool stopped = false;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_stopped && name.compare(m_holdName, Qt::CaseInsensitive) == 0) {
                m_held = true;
                m_changed.wait(&m_mutex);
            }
            m_held = false;
            stopped = m_stopped;
        }
        if (stopped)
            return {CatalogueRead::Status::Stopped, QStringLiteral("stopped"), {}, {}};
        if (m_stockSource.isEmpty() || name.compare(QLatin1String("Stok.Mdb"), Qt::CaseInsensitive))
            return m_real.read(jetPath, sqlitePath, sortKeys);
        return copyOf(m_stockSource, sqlitePath);
    }

    void stop() override
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_changed.wakeAll();
        m_real.stop();
    }

  private:
    static CatalogueRead copyOf(const QString &source, const QString &target)
    {
        CatalogueRead result;
        QFile::remove(target);
        QString error;
        std::unique_ptr<Database> db;
        if (!QFile::copy(source, target) || !(db = Database::open(target, &error)))
            return {CatalogueRead::Status::WriteFailed, error, {}, {}};
        for (const QString &table : db->tableNames()) {
            Statement count(*db, QStringLiteral("SELECT count(*) FROM ") + Database::quoted(table));
            const int rows = count.step() ? static_cast<int>(count.int64(0)) : -1;
            result.rowCounts.insert(table, rows);
            result.definedCounts.insert(table, rows);
        }
        return result;
    }

    CatalogueSource &m_real;
    QMutex m_mutex;
    QWaitCondition m_changed;
    QString m_holdName;
    bool m_held = false;
    bool m_stopped = false;
    QString m_stockSource;
};
