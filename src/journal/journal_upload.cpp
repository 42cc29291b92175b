/*
 * Sends the station's labels to the shop's server, one CSV file a day, with a small text file on
 * the station itself. JournalUpload::run() opens the journal for reading, writes the days whose
 * change number has grown into an outbox, sends the station file, then the days, and notes each
 * day taken in a record the next run compares with. A day file stays in the outbox until the
 * server has it, so a later run can go on from there. JournalSender does this on a thread of its
 * own and hands the outcome back through the event loop.
 */
#include "journal_upload.h"

#include "catalogue/local_catalogue.h"
#include "common/logging.h"
#include "journal_csv.h"
#include "label_journal.h"
#include "settings/settings_store.h"
#include "station_identity.h"
#include "update/ftp_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>

namespace
{

const QString kIsoSeconds = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// The outbox of one server folder: its files on their way and the record of what the
// folder has. A station renamed, or with its journal made anew (a new mark), has a new
// folder, and sends its days whole into it, never a file made for another.
QString folderBox(const QString &outbox, const QString &folder)
{
    // With the slash replaced the box is one folder directly under the outbox: "a/b" gives "a_b".
    // run() counts on this when it removes the box and then the outbox.
    return QDir(outbox).filePath(QString(folder).replace(QLatin1Char('/'), QLatin1Char('_')));
}

QString sentRecord(const QString &box)
{
    return QDir(box).filePath(QStringLiteral("gonderilen.txt"));
}

// What the server folder has: the change number of each day sent whole.
QMap<QDate, qint64> readSent(const QString &record)
{
    QMap<QDate, qint64> sent;
    QFile file(record);
    // No record yet means an empty map, which daysToSend() reads as 0 for a day, so every day with
    // a change number above 0 is due.
    if (!file.open(QIODevice::ReadOnly))
        return sent;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            sent[QDate::fromString(QString::fromLatin1(parts[0]), Qt::ISODate)] =
                parts[1].toLongLong();
    }
    return sent;
}

// QSaveFile writes beside the target and puts it in place at commit(), so a full disk leaves the
// old file or none, not half of one. waitingFiles() relies on it: it takes a day file it finds for
// a whole one.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

bool writeSent(const QString &record, const QMap<QDate, qint64> &sent, QString *error)
{
    QByteArray text;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        text +=
            it.key().toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(it.value()) + '\n';
    return writeFile(record, text, error);
}

// A day's file waiting in the outbox: "<day>@<change>.csv".
struct Waiting {
    QString path;
    QDate day;
    qint64 version = 0;
};

QVector<Waiting> waitingFiles(const QString &outbox)
{
    QVector<Waiting> files;
    for (const QString &name : QDir(outbox).entryList({QStringLiteral("*@*.csv")}, QDir::Files)) {
        const QString stem = name.chopped(4);
        const QDate day = QDate::fromString(stem.section(QLatin1Char('@'), 0, 0), Qt::ISODate);
        bool ok = false;
        const qint64 version = stem.section(QLatin1Char('@'), 1).toLongLong(&ok);
        if (day.isValid() && ok)
            files.push_back({QDir(outbox).filePath(name), day, version});
    }
    return files;
}

} // namespace

StationReport StationReport::of(const SettingsStore &settings, const QString &catalogueFolder)
{
    const LocalCatalogue catalogue(catalogueFolder);
    StationReport report;
    report.name = StationIdentity::name(settings);
    // A missing stock file gives an invalid time, which text() writes as an empty value.
    report.catalogueDate =
        QFileInfo(catalogue.localPath(LocalCatalogue::File::Stock)).lastModified();
    report.catalogueSource = catalogue.sourceMark(LocalCatalogue::File::Stock);
    const QString package = settings.ReadSetting(SettingKeys::PackageName);
    if (!package.isEmpty())
        report.catalogueSource += QStringLiteral("; paket %1").arg(package);
    report.version = QCoreApplication::applicationVersion();
    return report;
}

// The outbox is a subfolder of its own because run() removes it once empty; the work folder around
// it is left alone.
JournalUpload::Places JournalUpload::Places::of(const QString &catalogueFolder,
                                                const QString &updateWorkFolder)
{
    return {catalogueFolder, QDir(updateWorkFolder).filePath(QStringLiteral("etiketler"))};
}

// read() looks for these same keys, so the two must change together. The refused days get a line
// only when there are some, as in "Gonderilemeyen=2026-12-17,2026-12-18".
QByteArray StationReport::text(const QString &stationId, const QDateTime &sentAt) const
{
    QStringList lines = {
        QStringLiteral("Istasyon=") + name,
        QStringLiteral("Kimlik=") + stationId,
        QStringLiteral("KatalogTarihi=") + catalogueDate.toString(kIsoSeconds),
        QStringLiteral("KatalogKaynagi=") + catalogueSource,
        QStringLiteral("Gonderim=") + sentAt.toString(kIsoSeconds),
        QStringLiteral("Surum=") + version,
    };
    QStringList days;
    for (const QDate day : unsentDays)
        days << day.toString(Qt::ISODate);
    if (!days.isEmpty())
        lines << QStringLiteral("Gonderilemeyen=") + days.join(QLatin1Char(','));
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

// Lines may come in any order and unknown keys are passed over. stationId and sentAt may be null,
// and are left untouched when their line is absent.
StationReport StationReport::read(const QByteArray &bytes, QString *stationId, QDateTime *sentAt)
{
    StationReport report;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first "=", so a value may hold one itself: "KatalogKaynagi=a=b"
        // gives "a=b".
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("Istasyon"))
            report.name = value;
        else if (key == QLatin1String("Kimlik") && stationId)
            *stationId = value;
        else if (key == QLatin1String("KatalogTarihi"))
            report.catalogueDate = QDateTime::fromString(value, kIsoSeconds);
        else if (key == QLatin1String("KatalogKaynagi"))
            report.catalogueSource = value;
        else if (key == QLatin1String("Gonderim") && sentAt)
            *sentAt = QDateTime::fromString(value, kIsoSeconds);
        else if (key == QLatin1String("Surum"))
            report.version = value;
        else if (key == QLatin1String("Gonderilemeyen"))
            for (const QString &day : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                report.unsentDays << QDate::fromString(day, Qt::ISODate);
    }
    return report;
}

FtpFiles::Account JournalUpload::accountOf(const FtpSettings &ftp)
{
    FtpFiles::Account account;
    account.url = ftp.hostUrl();
    account.user = ftp.user;
    account.password = ftp.password;
    account.tls = ftp.tls;
    account.caFile = ftp.caFile;
    return account;
}

namespace
{

// The day files to go: what was on its way when the last run was cut off first, then the
// days changed since, each written aside exactly as it will be sent; by day and change.
bool daysToSend(const LabelJournal &journal, const QString &box, const QMap<QDate, qint64> &sent,
                QVector<Waiting> *files, QString *error)
{
    *files = waitingFiles(box);
    // A day is written out only if it is newer than both the record and what already waits. With 4
    // sent, 5 waiting and the journal at 6, a file @6 is made; if @6 already waits it is used as
    // it stands, so that its bytes match a part begun on the server.
    for (const LabelJournal::DayChange &day : journal.dayVersions()) {
        const bool waiting = std::any_of(files->cbegin(), files->cend(), [&day](const Waiting &w) {
            return w.day == day.day && w.version >= day.version;
        });
        if (day.version <= sent.value(day.day) || waiting)
            continue;
        const QString path = QDir(box).filePath(
            QStringLiteral("%1@%2.csv").arg(day.day.toString(Qt::ISODate)).arg(day.version));
        if (!writeFile(path, JournalCsv::write(journal.between(day.day, day.day)), error))
            return false;
        files->push_back({path, day.day, day.version});
    }
    // Two files of one day go in the order of their change, @5 before @6, as both are sent under
    // the same final name.
    std::sort(files->begin(), files->end(), [](const Waiting &a, const Waiting &b) {
        return std::tie(a.day, a.version) < std::tie(b.day, b.version);
    });
    return true;
}

// The station's own file: written aside and sent whole.
FtpFiles::Upload sendStationFile(FtpFiles::Session &server, const QString &box,
                                 const QString &folder, const QByteArray &text, const QString &mark,
                                 const QDateTime &now, QString *error)
{
    const QString report = QDir(box).filePath(QString::fromLatin1(StationReport::kFileName));
    if (!writeFile(report, text, error))
        return FtpFiles::Upload::FileRefused;
    // The text holds the sending time and so differs between runs; the seconds in the part's name
    // keep a run from going on from an older run's part.
    return server.upload(
        report, folder, QString::fromLatin1(StationReport::kFileName),
        QStringLiteral("istasyon.txt.%1.%2.part").arg(mark).arg(now.toSecsSinceEpoch()), error);
}

} // namespace

JournalUpload::Outcome JournalUpload::run(const Places &places, const FtpFiles::Account &account,
                                          const StationReport &station, const QDateTime &now)
{
    Outcome outcome;
    QString error;
    const std::unique_ptr<LabelJournal> journal =
        LabelJournal::open(places.journalFolder, LabelJournal::Mode::Read, &error);
    if (!journal) {
        outcome.problem = QStringLiteral("Etiket kaydı okunamadı: %1").arg(error);
        return outcome;
    }
    outcome.folder = QString::fromLatin1(kRemoteRoot) + QLatin1Char('/') +
                     StationIdentity::folderName(station.name, journal->stationId());
    auto failed = [&outcome](const QString &why) {
        outcome.problem = QStringLiteral("Etiket kayıtları sunucuya gönderilemedi: %1").arg(why);
        qCWarning(lcApp, "The label journal was not sent: %s", qPrintable(why));
        return outcome;
    };
    const QString box = folderBox(places.outbox, outcome.folder);
    if (!QDir().mkpath(box))
        return failed(QStringLiteral("%1 yapılamadı").arg(box));
    // The station's file is written anew at every run; an outbox with nothing on its way
    // and nothing sent is not kept.
    const auto tidy = qScopeGuard([&box, &places] {
        QFile::remove(QDir(box).filePath(QString::fromLatin1(StationReport::kFileName)));
        // rmdir() removes only an empty folder: a waiting day or the record of sent days keeps the
        // box, and the box keeps the outbox. Hence the order: file, box, outbox.
        QDir().rmdir(box);
        QDir().rmdir(places.outbox);
    });
    const QString record = sentRecord(box);
    QMap<QDate, qint64> sent = readSent(record);
    QVector<Waiting> files;
    if (!daysToSend(*journal, box, sent, &files, &error))
        return failed(error);

    // The station's file first: a folder on the server is known for whose it is from its
    // first run, however soon that run is cut off.
    QString mark = journal->stationId();
    mark.remove(QLatin1Char('-'));
    FtpFiles::Session server(account);
    if (sendStationFile(server, box, outcome.folder, station.text(journal->stationId(), now), mark,
                        now, &error) != FtpFiles::Upload::Sent)
        return failed(error);

    // One day the server will not take does not keep the others back; a server gone stops
    // the run, and what is left goes at the next.
    QList<QDate> refused;
    QStringList why;
    for (const Waiting &file : files) {
        // "<day>.csv" once whole; on its way, a part named by the journal and the day's
        // change, so that only these very bytes are ever gone on from.
        const QString dayName = file.day.toString(Qt::ISODate) + QStringLiteral(".csv");
        const QString part =
            QStringLiteral("%1.%2.part").arg(QFileInfo(file.path).fileName(), mark);
        const FtpFiles::Upload result =
            server.upload(file.path, outcome.folder, dayName, part, &error);
        if (result == FtpFiles::Upload::ServerLost)
            return failed(error);
        // The refused file stays in the box and is offered again at the next run.
        if (result == FtpFiles::Upload::FileRefused) {
            qCWarning(lcApp, "%s was not taken by the server: %s", qPrintable(dayName),
                      qPrintable(error));
            if (!refused.contains(file.day))
                refused << file.day;
            why << error;
            continue;
        }
        sent[file.day] = std::max(sent.value(file.day), file.version);
        // Saved after each file, not once at the end, so a run cut off keeps what it got through.
        // The local file goes only after this: if the record cannot be written, the day stays and
        // is sent again.
        if (!writeSent(record, sent, &error))
            return failed(error);
        QFile::remove(file.path);
        ++outcome.filesSent;
    }
    if (!refused.isEmpty()) {
        // Said where the shop's owner reads it too: the report names the days missing.
        StationReport told = station;
        told.unsentDays = refused;
        // The result is not looked at: the run has failed either way, and the reasons for the
        // refused days are already kept in why.
        sendStationFile(server, box, outcome.folder, told.text(journal->stationId(), now), mark,
                        now, &error);
        return failed(QStringLiteral("sunucu %1 günün dosyasını almadı (%2)")
                          .arg(refused.size())
                          .arg(why.join(QStringLiteral("; "))));
    }
    outcome.ok = true;
    qCInfo(lcApp, "Label journal sent to %s: %d day files", qPrintable(outcome.folder),
           outcome.filesSent);
    return outcome;
}

JournalSender::JournalSender(JournalUpload::Places places, QString ftpSettingsFile, QObject *parent)
    : QObject(parent), m_places(std::move(places)), m_ftpSettingsFile(std::move(ftpSettingsFile))
{
}

JournalSender::~JournalSender()
{
    // The thread uses this object's places and cancel flag, so it must end before they go. The
    // flag asks the upload to stop, and wait() blocks until it has. An outcome still queued is
    // dropped with the object, and finished() is not emitted for it.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

// Blocks the calling thread until the upload is over. Settings that cannot be read end it with
// their problem, before the journal or the server is touched.
JournalUpload::Outcome JournalSender::sendNow(const JournalUpload::Places &places,
                                              const QString &ftpSettingsFile,
                                              const StationReport &station, int seconds,
                                              const std::atomic_bool *cancel,
                                              QDeadlineTimer deadline)
{
    QString problem;
    const std::optional<FtpSettings> ftp = FtpSettings::read(ftpSettingsFile, &problem);
    if (!ftp) {
        JournalUpload::Outcome outcome;
        outcome.problem = problem;
        return outcome;
    }
    FtpFiles::Account account = JournalUpload::accountOf(*ftp);
    account.connectSeconds = seconds;
    account.cancel = cancel;
    account.deadline = deadline;
    return JournalUpload::run(places, account, station, QDateTime::currentDateTime());
}

void JournalSender::start(const StationReport &station)
{
    // A start while an upload is under way is ignored, not queued.
    if (m_thread)
        return;
    m_cancel = false;
    m_thread = QThread::create([this, station] {
        const JournalUpload::Outcome outcome =
            sendNow(m_places, m_ftpSettingsFile, station, 20, &m_cancel);
        // Queued, so the lambda runs in this object's thread and not in the upload's, which could
        // not wait for itself.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                // The upload's thread may still be returning, and a running QThread must not be
                // deleted. m_thread is null before finished() is emitted, so a slot may call
                // start() again.
                m_thread->wait();
                delete std::exchange(m_thread, nullptr);
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("journal upload"));
    m_thread->start();
}
