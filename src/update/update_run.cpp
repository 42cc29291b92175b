#include "update_run.h"

#include "catalogue/catalogue_renewal.h"
#include "catalogue/local_catalogue.h"
#include "common/logging.h"
#include "ftp_settings.h"
#include "platform/transfer/zip_package.h"
#include "transfer_monitor.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace
{
constexpr qint64 kUnpackLimit = qint64(2) * 1024 * 1024 * 1024; // far above any catalogue
constexpr int kCompletionPause = 2000;

// Runs `work` on a thread of its own and `then` back on `context`'s thread with its result.
template <typename Result>
QThread *runAside(QObject *context, std::function<Result()> work, std::function<void(Result)> then)
{
    auto result = std::make_shared<Result>();
    QThread *thread = QThread::create([work, result] { *result = work(); });
    QObject::connect(thread, &QThread::finished, context, [thread, result, then] {
        thread->deleteLater();
        then(*result);
    });
    thread->start();
    return thread;
}

// What a run downloaded and unpacked (up to two catalogues' worth on a small disk).
void removeWorkFiles(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.zip"), QStringLiteral("*.mdb")},
                                             QDir::Files | QDir::Hidden))
        if (!QFile::remove(dir.filePath(name)))
            qCWarning(lcApp, "Work file %s could not be removed", qPrintable(name));
}

void removeAnyCase(const QString &folder, const QString &name)
{
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(QDir(folder).filePath(entry));
}

} // namespace

UpdateRun::UpdateRun(CatalogueSource &reader, FileTransfer &transfer, Places places,
                     QObject *parent)
    : QObject(parent), m_reader(reader), m_transfer(transfer), m_places(std::move(places))
{
    connect(&m_transfer, &FileTransfer::stateChanged, this, &UpdateRun::onTransferState);
    connect(&m_transfer, &FileTransfer::progress, this, &UpdateRun::progress);
    connect(&m_transfer, &FileTransfer::resumed, this, &UpdateRun::onResumed);
}

UpdateRun::~UpdateRun()
{
    m_transfer.cancel();
    if (m_worker)
        m_worker->wait(); // a copy in progress finishes its transaction
}

void UpdateRun::removeLeftovers(const QString &workFolder)
{
    const QDir dir(workFolder);
    for (const QString &name : dir.entryList({QStringLiteral("*.partial")}, QDir::Files)) {
        // A staging file's own ".partial" is its process's to remove while it runs.
        if (name.contains(QLatin1String(".staging-")))
            continue;
        if (QFile::remove(dir.filePath(name)))
            qCInfo(lcCatalogue, "Removed %s left by an update that ended", qPrintable(name));
    }
    removeWorkFiles(workFolder);
    LocalCatalogue::removeLeftovers(workFolder);
}

void UpdateRun::stop()
{
    if (!m_running)
        return;
    m_stopping = true;
    m_transfer.cancel();
    m_reader.stop();
}

void UpdateRun::start(const QString &packageName)
{
    if (m_running || m_stopping)
        return;
    m_running = true;
    m_clock.start();
    m_timings = Timings();
    emit started();
    // The name becomes a file in the work folder: it must not lead out of it.
    if (packageName.contains(QLatin1Char('/')) || packageName.contains(QLatin1Char('\\')) ||
        packageName.contains(QStringLiteral(".."))) {
        const QString problem =
            QStringLiteral("Dosya Adı \"%1\" kullanılamaz: ad / \\ ya da .. içeremez. "
                           "Katalog değişmedi.")
                .arg(packageName);
        emit logLine(problem);
        emit transferReport();
        end(false, {problem});
        return;
    }
    if (!QFileInfo(m_places.catalogueFolder).isWritable()) {
        // The renewed files are made beside the live ones: nothing to fetch for.
        const QString problem =
            QStringLiteral("Katalog klasörü salt okunur: %1\nGüncelleme için klasörün "
                           "yazılabilir olması gerekir. Katalog değişmedi; satış sürüyor.")
                .arg(QDir::toNativeSeparators(m_places.catalogueFolder));
        qCWarning(lcApp, "Update not started: the catalogue folder %s cannot be written",
                  qPrintable(m_places.catalogueFolder));
        emit logLine(problem);
        emit transferReport();
        end(false, {problem});
        return;
    }
    const QString file = packageName + QStringLiteral(".zip");
    QDir().mkpath(m_places.workFolder);
    m_packagePath = QDir(m_places.workFolder).filePath(file);
    QFile::remove(m_packagePath);

    QString problem;
    const std::optional<FtpSettings> ftp = FtpSettings::read(m_places.ftpSettingsFile, &problem);
    if (!ftp) {
        emit logLine(problem);
        emit transferReport();
        end(false, {problem});
        return;
    }
    m_request = FtpRequest();
    m_request.url = ftp->hostUrl() + QStringLiteral("/VeriAlVer/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(file));
    m_request.user = ftp->user;
    m_request.password = ftp->password;
    m_request.tls = ftp->tls;
    m_request.caFile = ftp->caFile;
    m_request.localPath = m_packagePath;
    m_resumed = false;
    m_notUnpacked.clear();
    m_transfer.start(m_request);
}

void UpdateRun::onResumed(qint64 offset, qint64 total)
{
    m_resumed = true;
    emit logLine(QStringLiteral("İndirme kesildiği yerden sürüyor: %1 / %2 bayt elde.")
                     .arg(offset)
                     .arg(total));
}

// The transfer monitor: a log entry per report, the window usable again; on completion
// the log goes after two seconds and the package is unpacked; an error ends the run.
void UpdateRun::onTransferState(TransferState state, int code, const QString &text)
{
    emit logLine(TransferMonitor::entry(state, code, text));
    if (state == TransferState::Complete) {
        // The log stays for its two seconds while the package is unpacked and the
        // catalogue renewed behind it; what they come to is told once it has gone.
        m_timings.download = now();
        m_paused = true;
        QTimer::singleShot(kCompletionPause, this, &UpdateRun::pauseOver);
        unpack();
        return;
    }
    emit transferReport();
    if (state == TransferState::Error)
        end(false, {code == FileTransfer::kLocalWriteError
                        ? text + QStringLiteral(" Paket indirilemedi; katalog değişmedi.")
                        : QStringLiteral("Paket indirilemedi; katalog değişmedi.")});
}

void UpdateRun::pauseOver()
{
    m_paused = false;
    emit transferComplete();
    emit transferReport();
    if (std::function<void()> then = std::exchange(m_afterPause, nullptr))
        then();
}

void UpdateRun::afterPause(std::function<void()> then)
{
    if (m_paused && !m_stopping)
        m_afterPause = std::move(then);
    else
        then();
}

void UpdateRun::unpack()
{
    const QString folder = m_places.workFolder;
    const QString package = m_packagePath;
    // The package holds the catalogue as its source delivers it.
    const QStringList names{m_reader.fileName(LocalCatalogue::File::Stock),
                            m_reader.fileName(LocalCatalogue::File::Accounts)};
    m_worker = runAside<ZipPackage::Result>(
        this,
        [folder, package, names] {
            LocalCatalogue::removeLeftovers(folder);
            for (const QString &name : names)
                removeAnyCase(folder, name);
            return ZipPackage::extract(package, folder, names, kUnpackLimit);
        },
        [this](ZipPackage::Result result) {
            m_worker = nullptr;
            m_notUnpacked = result.notUnpacked;
            m_timings.unpack = now() - m_timings.download;
            if (m_stopping) {
                end(false, {});
                return;
            }
            if (result.status == 0) {
                renew();
                return;
            }
            qCWarning(lcApp, "Package not wholly unpacked: %s", qPrintable(result.failureText));
            afterPause([this, result] { unpackFailed(result.failureText); });
        });
}

void UpdateRun::unpackFailed(const QString &failureText)
{
    if (m_stopping) {
        end(false, {});
        return;
    }
    if (!m_resumed) {
        emit failureMessage(failureText);
        return;
    }
    // The bytes kept from before may not belong with the rest: the whole package once
    // more, from its first byte.
    emit logLine(QStringLiteral("Sürdürülen paket açılamadı; paket baştan indiriliyor."));
    m_resumed = false;
    m_request.mayResume = false;
    QFile::remove(m_packagePath);
    m_transfer.start(m_request);
}

void UpdateRun::acknowledge()
{
    if (m_stopping)
        return;
    if (m_running && !m_worker)
        renew();
}

// Stock first: without it nothing is renewed; without the accounts the stock is.
void UpdateRun::renew()
{
    struct Outcome {
        bool stockRenewed = false;
        QStringList problems;
        qint64 readMs = 0;
        qint64 copyMs = 0;
    };
    const QString work = m_places.workFolder;
    const LocalCatalogue catalogue(m_places.catalogueFolder);
    const QMap<QString, QString> notUnpacked = m_notUnpacked;
    m_worker = runAside<Outcome>(
        this,
        [this, work, catalogue, notUnpacked] {
            Outcome o;
            for (LocalCatalogue::File file :
                 {LocalCatalogue::File::Stock, LocalCatalogue::File::Accounts}) {
                const qint64 started = now();
                qint64 read = -1;
                const QString jetName = m_reader.fileName(file);
                const QString jet = LocalCatalogue::findSourceFile(work, jetName);
                QString message;
                const QString localName = QFileInfo(catalogue.localPath(file)).fileName();
                if (jet.isEmpty() && notUnpacked.contains(jetName))
                    message = QStringLiteral("%1 paketten çıkarılamadı (%2); %3 değişmedi.")
                                  .arg(jetName, notUnpacked.value(jetName), localName);
                else if (jet.isEmpty())
                    message =
                        QStringLiteral("%1 pakette yok; %2 değişmedi.").arg(jetName, localName);
                else if (!CatalogueRenewal::renew(
                             file, jet, catalogue.localPath(file), m_reader, &message, nullptr,
                             [this](qint64 copied, qint64 total) {
                                 emit progress(copied, total); // queued to the window
                             },
                             [&read, this] { read = now(); }, &m_stopping))
                    message += QStringLiteral(" Katalog bu dosya için değişmedi.");
                if (read >= 0) {
                    o.readMs += read - started;
                    o.copyMs += now() - read;
                }
                if (!message.isEmpty()) {
                    o.problems << message;
                    break;
                }
                if (file == LocalCatalogue::File::Stock)
                    o.stockRenewed = true;
            }
            return o;
        },
        [this](Outcome o) {
            m_worker = nullptr;
            m_timings.read = o.readMs;
            m_timings.copy = o.copyMs;
            afterPause([this, o] { end(o.stockRenewed, o.problems); });
        });
}

void UpdateRun::end(bool renewed, QStringList problems)
{
    // Whatever came of the run, its package and unpacked files go; the bytes of a
    // transfer cut off stay for the next run to go on from.
    removeWorkFiles(m_places.workFolder);
    m_timings.total = now();
    m_running = false;
    emit finished(renewed, problems);
}
