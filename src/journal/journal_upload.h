#pragma once

#include "platform/transfer/ftp_files.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>

struct FtpSettings;

// What a station says of itself beside its labels on the shop's server.
struct StationReport {
    QString name;
    QDateTime catalogueDate; // when its catalogue was last made (installed or renewed)
    QString catalogueSource; // the mark of the files it was made from
    QString version;
    QList<QDate> unsentDays; // days the server would not take at the last run

    static constexpr const char *kFileName = "istasyon.txt";
    // This station as its settings and its catalogue folder say.
    static StationReport of(const class SettingsStore &settings, const QString &catalogueFolder);
    QByteArray text(const QString &stationId, const QDateTime &sentAt) const;
    // Read back from text(); the fields are empty where the file has none.
    static StationReport read(const QByteArray &bytes, QString *stationId, QDateTime *sentAt);
};

// The station's journal on the shop's server, in a folder of its own
// (<root>/<name>_<mark>/): a spreadsheet file per day (the days not yet sent and today so
// far) and istasyon.txt. A day goes again only when its labels changed since it was
// sent. Each file is first written aside in the outbox, exactly as it will be sent; a
// transfer cut off goes on from where it stopped the next time, from the same bytes.
// Runs on the calling thread (never the window's).
namespace JournalUpload
{
inline constexpr const char *kRemoteRoot = "Etiketler";

struct Places {
    QString journalFolder; // the catalogue's, where the journal is
    QString outbox;        // the station's own, for the files on their way

    // The outbox beside the update's work files.
    static Places of(const QString &catalogueFolder, const QString &updateWorkFolder);
};

struct Outcome {
    bool ok = false;
    int filesSent = 0;
    QString folder;  // the station's folder on the server
    QString problem; // in Turkish, when not ok
};

// The update's FTP account, for the journal's files.
FtpFiles::Account accountOf(const FtpSettings &ftp);

Outcome run(const Places &places, const FtpFiles::Account &account, const StationReport &station,
            const QDateTime &now);
} // namespace JournalUpload

// Sends the journal on a thread of its own; one run at a time.
class JournalSender : public QObject
{
    Q_OBJECT
  public:
    JournalSender(JournalUpload::Places places, QString ftpSettingsFile, QObject *parent = nullptr);
    ~JournalSender() override; // stops a run and waits for it

    // False, told by finished, when the FTP account cannot be read; nothing when a run is
    // under way already.
    void start(const StationReport &station);
    bool isRunning() const { return m_thread != nullptr; }
    void stop() { m_cancel = true; }
    // The same, on the calling thread, bounded by `seconds` for each call and by
    // `deadline` for the whole run (what is left goes at the next run).
    static JournalUpload::Outcome sendNow(const JournalUpload::Places &places,
                                          const QString &ftpSettingsFile,
                                          const StationReport &station, int seconds,
                                          const std::atomic_bool *cancel = nullptr,
                                          QDeadlineTimer deadline = QDeadlineTimer::Forever);

  signals:
    void finished(const JournalUpload::Outcome &outcome);

  private:
    JournalUpload::Places m_places;
    QString m_ftpSettingsFile;
    QThread *m_thread = nullptr;
    std::atomic_bool m_cancel{false};
};
