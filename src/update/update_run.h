#pragma once

#include "platform/transfer/file_transfer.h"

#include "platform/transfer/file_transfer.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>

class CatalogueSource;
class QThread;

// One run of "Bilgileri Güncelle": the package <name>.zip is downloaded from the FTP
// server's "VeriAlVer/" into the work folder, its Stok.Mdb and Cari.Mdb unpacked there,
// and the local catalogue renewed from them (stock first, then accounts, each file all
// or nothing). The download, the unpacking and the copy run off the window thread; the
// run reports what the window shows by signals and never waits on the window thread.
class UpdateRun : public QObject
{
    Q_OBJECT
  public:
    struct Places {
        QString catalogueFolder; // Stok.db and Cari.db
        QString workFolder;      // the package and its unpacked files
        QString ftpSettingsFile;
    };

    UpdateRun(CatalogueSource &reader, FileTransfer &transfer, Places places,
              QObject *parent = nullptr);
    ~UpdateRun() override; // stops a download and waits for a copy in progress

    bool isRunning() const { return m_running; }
    const Places &places() const { return m_places; }

    // Where the last run's time went, in milliseconds (-1: not reached). The unpacking
    // and the renewal run during the pause after the download, so the end may wait for
    // the pause rather than the other way round.
    struct Timings {
        qint64 download = -1; // from the touch until the package is stored
        qint64 unpack = -1;
        qint64 read = -1;  // the Jet files read into staging files
        qint64 copy = -1;  // the staging files' rows into the local files
        qint64 total = -1; // from the touch until the end is told
    };
    const Timings &timings() const { return m_timings; }

    // Removes what a run that ended without finishing (a crash, a kill) left in the work
    // folder: the package, half-downloaded and unpacked files, and the reader's staging
    // files of a process that is gone. (A run that ends removes its own.)
    static void removeLeftovers(const QString &workFolder);
    void start(const QString &packageName);
    // Ends the run as soon as it can, the catalogue left as it is (the station is
    // closing): the download cancelled, the Jet reader stopped, a copy given up before
    // its file is put in place. `finished` follows as for a failed run.
    void stop();
    // The failure message was closed: the run goes on.
    void acknowledge();

  signals:
    void started();                           // the log emptied, shown, "Working"
    void logLine(const QString &line);        // one entry of the transfer log
    void transferReport();                    // the window usable again, default pointer
    void transferComplete();                  // two seconds after completion: hide the log
    void failureMessage(const QString &text); // unpacking failed: shown, then acknowledge()
    void progress(qint64 value, qint64 maximum);
    // The run is over; `renewed` when at least the stock file was renewed. `problems`
    // are the operator's messages (empty when all went well).
    void finished(bool renewed, const QStringList &problems);

  private:
    void onTransferState(TransferState state, int code, const QString &text);
    void onResumed(qint64 offset, qint64 total);
    void unpack();
    void unpackFailed(const QString &failureText);
    void renew();
    void end(bool renewed, QStringList problems);
    void afterPause(std::function<void()> then);
    void pauseOver();
    qint64 now() const { return m_clock.elapsed(); }

    CatalogueSource &m_reader;
    FileTransfer &m_transfer;
    Places m_places;
    QThread *m_worker = nullptr;
    bool m_running = false;
    std::atomic_bool m_stopping{false};
    QString m_packagePath;
    FtpRequest m_request;
    bool m_resumed = false; // this run's package was put together from two transfers
    // Jet files that were in the package but could not be unpacked -> why (Turkish).
    QMap<QString, QString> m_notUnpacked;
    bool m_paused = false; // the log is shown after the download: results wait
    std::function<void()> m_afterPause;
    QElapsedTimer m_clock;
    Timings m_timings;
};
