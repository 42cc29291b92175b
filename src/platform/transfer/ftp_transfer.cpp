#include "ftp_transfer.h"

#include "common/disk_space.h"
#include "common/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <curl/curl.h>
#include <sys/socket.h>

namespace
{

// What the callbacks share during one transfer.
struct Session {
    FtpTransfer *owner;
    std::atomic_bool *cancelled;
    QFile *file;
    bool connected = false; // the control connection's states are reported once each;
                            // the data connection's own are not the operator's concern
    bool requested = false;
    QByteArray refusal;    // the server's first reply that refused something (4xx, 5xx)
    QByteArray completion; // the "226" line
    qint64 lastReported = -1;
    qint64 offset = 0;  // bytes kept from a transfer cut off before
    QString writeError; // why the file took fewer bytes than it was given
};

void report(Session *s, TransferState state)
{
    emit s->owner->stateChanged(state, 0, QString());
}

// The server's file as a transfer found it: what a later transfer must find again to go
// on from the bytes kept.
struct RemoteFile {
    qint64 size = -1;
    qint64 modified = -1; // seconds since the epoch
    bool known() const { return size > 0 && modified >= 0; }
};

QByteArray line(const char *data, size_t size)
{
    return QByteArray(data, static_cast<qsizetype>(size)).trimmed();
}

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *s = static_cast<Session *>(user);
    const QByteArray text = line(data, size);
    switch (type) {
    case CURLINFO_HEADER_OUT:
        // Only the command's name is looked at: the PASS line carries the password.
        if (text.startsWith("RETR"))
            report(s, TransferState::RequestSent);
        else if (!s->requested) {
            s->requested = true;
            report(s, TransferState::Requesting);
        }
        break;
    case CURLINFO_HEADER_IN:
        // Connected once the server has greeted: libcurl's own texts differ between its
        // releases, the protocol's replies do not.
        if (!s->connected) {
            s->connected = true;
            report(s, TransferState::Connected);
        }
        if (s->refusal.isEmpty() && (text.startsWith('4') || text.startsWith('5')))
            s->refusal = text;
        if (text.startsWith("150") || text.startsWith("125"))
            report(s, TransferState::ReceivingResponse);
        else if (text.startsWith("226")) {
            s->completion = text;
            report(s, TransferState::ResponseReceived);
        }
        break;
    default:
        break;
    }
    return 0;
}

curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *s = static_cast<Session *>(user);
    if (!s->requested) { // the control connection, not a data connection
        report(s, TransferState::HostResolved);
        report(s, TransferState::Connecting);
    }
    return socket(address->family, address->socktype, address->protocol);
}

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *s = static_cast<Session *>(user);
    const qint64 wanted = static_cast<qint64>(size * count);
    const qint64 written = s->file->write(data, wanted);
    if (written != wanted && s->writeError.isEmpty())
        s->writeError = s->file->errorString(); // the next call on the file clears it
    return static_cast<size_t>(std::max<qint64>(written, 0));
}

int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *s = static_cast<Session *>(user);
    if (now != s->lastReported && (now == total || now - s->lastReported >= 65536)) {
        s->lastReported = now;
        emit s->owner->progress(s->offset + now, s->offset + total);
    }
    return *s->cancelled ? 1 : 0;
}

} // namespace

FtpTransfer::FtpTransfer(QObject *parent) : FileTransfer(parent)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

FtpTransfer::~FtpTransfer()
{
    cancel();
    if (m_worker)
        m_worker->wait();
}

bool FtpTransfer::isRunning() const
{
    return m_worker && m_worker->isRunning();
}

void FtpTransfer::cancel()
{
    m_cancelled = true;
}

void FtpTransfer::start(const FtpRequest &request)
{
    if (isRunning())
        return;
    if (m_worker)
        m_worker->deleteLater();
    m_cancelled = false;
    m_worker = QThread::create([this, request] { run(request); });
    m_worker->start();
}

namespace
{

// What went wrong, in the operator's words; libcurl's own goes to the log.
QString failureText(CURLcode result, const char *libraryText)
{
    QString said;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        said = QStringLiteral("Sunucu adı çözülemedi.");
        break;
    case CURLE_COULDNT_CONNECT:
        said = QStringLiteral("Sunucuya bağlanılamadı.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        said = QStringLiteral("Sunucu zamanında yanıt vermedi.");
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        said = QStringLiteral("Bağlantı aktarım sırasında koptu; paket eksik geldi.");
        break;
    case CURLE_LOGIN_DENIED:
        said = QStringLiteral("Kullanıcı adı ya da şifre kabul edilmedi.");
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        said = QStringLiteral("Paket sunucuda bulunamadı.");
        break;
    case CURLE_REMOTE_ACCESS_DENIED:
        said = QStringLiteral("Sunucudaki klasöre erişilemedi.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        said = QStringLiteral("Sunucunun sertifikası doğrulanamadı.");
        break;
    case CURLE_USE_SSL_FAILED:
        said = QStringLiteral("Sunucu şifreli bağlantı (TLS) sunmuyor.");
        break;
    case CURLE_WRITE_ERROR:
        said = QStringLiteral("Paket diske yazılamadı.");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        said = QStringLiteral("Aktarım durduruldu.");
        break;
    default:
        said = QStringLiteral("Aktarım başarısız oldu (hata %1).").arg(int(result));
    }
    return toOperator(lcPlatform, said, QString::fromUtf8(libraryText));
}

} // namespace

namespace
{

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// The account, the limits and the TLS rules of every connection to the server.
void connectAs(CURL *curl, const FtpRequest &request)
{
    curl_easy_setopt(curl, CURLOPT_URL, request.url.toUtf8().constData()); // strings are copied
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L); // so the QUIT and the close are seen
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server ends the run
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_FILETIME, 1L); // MDTM: the file's modification time
    // What libcurl learns of the file it hands on as header lines, printed on standard
    // output by default; the replies are read from the debug callback.
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, discard);
    if (request.tls) {
        // Nothing, the password least, goes out before the server has proved who it is.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(request.caFile).constData());
    }
}

RemoteFile remoteFileOf(CURL *curl)
{
    curl_off_t size = -1, modified = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &modified);
    return {qint64(size), qint64(modified)};
}

// The server's file now (SIZE and MDTM on a connection of its own); unknown on any failure.
RemoteFile askServer(const FtpRequest &request)
{
    CURL *curl = curl_easy_init();
    connectAs(curl, request);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard); // the size and date as "headers"
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    const RemoteFile file = ok ? remoteFileOf(curl) : RemoteFile();
    curl_easy_cleanup(curl);
    return file;
}

RemoteFile readSource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> values = f.readAll().split(' ');
    if (values.size() != 2)
        return {};
    return {values[0].trimmed().toLongLong(), values[1].trimmed().toLongLong()};
}

// Whether the disk that holds `partial` lacks room for the rest of the package (a short
// write does not always say why).
bool diskFull(const QString &partial, qint64 packageSize)
{
    const qint64 free = DiskSpace::freeBytes(partial);
    const qint64 stillNeeded =
        packageSize > 0 ? packageSize - QFileInfo(partial).size() : qint64(64 * 1024);
    return free >= 0 && (free < stillNeeded || free < 4096);
}

// What the disk lacked for the package: its size (when the server said it) and the room
// there is once the bytes that arrived are removed.
QString fullDiskText(const QString &partial, qint64 packageSize)
{
    const qint64 room = DiskSpace::freeBytes(partial) + QFileInfo(partial).size();
    const QString needed =
        packageSize > 0
            ? QStringLiteral("paket %1 yer istiyor, ").arg(DiskSpace::sizeText(packageSize))
            : QString();
    return QStringLiteral("Paket diske yazılamadı: disk dolu (%1%2 boş).")
        .arg(needed, DiskSpace::sizeText(room));
}

void writeSource(const QString &path, const RemoteFile &file)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(file.size) + ' ' + QByteArray::number(file.modified) + '\n');
}

// How many kept bytes the transfer may go on from: those of a transfer of the same file
// cut off before, when the server's file is still the one they came from; else 0.
qint64 resumableBytes(const FtpRequest &request, const QString &partial, const RemoteFile &was)
{
    const qint64 kept = QFileInfo(partial).size();
    if (!request.mayResume || !was.known() || kept <= 0 || kept >= was.size)
        return 0;
    const RemoteFile now = askServer(request);
    if (now.size != was.size || now.modified != was.modified) {
        qCInfo(lcPlatform, "The server's file changed since the cut-off transfer; fetched anew");
        return 0;
    }
    return kept;
}

} // namespace

static_assert(FileTransfer::kLocalWriteError == CURLE_WRITE_ERROR);

void FtpTransfer::run(const FtpRequest &request)
{
    const QString partial = request.localPath + QStringLiteral(".partial");
    const QString source = request.localPath + QStringLiteral(".source.partial");
    const RemoteFile kept = readSource(source);
    const qint64 offset = resumableBytes(request, partial, kept);
    QFile::remove(source);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | (offset > 0 ? QIODevice::Append : QIODevice::Truncate))) {
        emit stateChanged(TransferState::Error, CURLE_WRITE_ERROR,
                          toOperator(lcPlatform, QStringLiteral("%1 yazılamadı.").arg(partial),
                                     file.errorString()));
        return;
    }
    Session session{this, &m_cancelled, &file, false, false, {}, {}, -1, offset, {}};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *curl = curl_easy_init();
    connectAs(curl, request);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds the debug callback, nothing printed
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &session);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &session);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &session);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (offset > 0) {
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
        emit resumed(offset, kept.size);
    }
    // The host is looked up first whatever it is: libcurl calls no resolver for an
    // address written as numbers on some of its releases.
    report(&session, TransferState::ResolvingHost);
    const CURLcode result = curl_easy_perform(curl);
    RemoteFile remote = remoteFileOf(curl);
    if (remote.size >= 0)
        remote.size += offset; // SIZE was asked after REST: libcurl gives what remains
    // The connection is closed by the station's own step, not when libcurl says so: its
    // releases differ in whether a QUIT at the end passes through the debug callback.
    if (session.connected)
        report(&session, TransferState::Disconnecting);
    curl_easy_cleanup(curl); // closes the connection: "Disconnected" comes before the end
    if (session.connected)
        report(&session, TransferState::Disconnected);
    const bool written = file.flush();
    const QString fileError =
        session.writeError.isEmpty() ? file.errorString() : session.writeError;
    file.close();
    if ((!written || result == CURLE_WRITE_ERROR) && diskFull(partial, remote.size)) {
        // Kept bytes on a full disk only keep it full: the next run fetches the package anew.
        const QString text = fullDiskText(partial, remote.size);
        QFile::remove(partial);
        emit stateChanged(TransferState::Error, CURLE_WRITE_ERROR,
                          toOperator(lcPlatform, text, fileError));
        return;
    }

    if (result == CURLE_OK && written) {
        QFile::remove(request.localPath);
        if (QFile::rename(partial, request.localPath)) {
            emit stateChanged(TransferState::Complete, 0, QString::fromUtf8(session.completion));
            return;
        }
    }
    if (written && remote.known() && QFileInfo(partial).size() > 0 &&
        result != CURLE_ABORTED_BY_CALLBACK)
        writeSource(source, remote);
    else
        QFile::remove(partial);
    // The server's own refusal says most; else what libcurl saw, in the operator's words.
    // (A server without TLS refuses AUTH in words that do not say so.)
    const CURLcode code = result == CURLE_OK ? CURLE_WRITE_ERROR : result;
    const bool tlsRefused = code == CURLE_USE_SSL_FAILED || code == CURLE_PEER_FAILED_VERIFICATION;
    const QString text = !session.refusal.isEmpty() && !tlsRefused
                             ? QString::fromUtf8(session.refusal)
                             : failureText(code, *errorText ? errorText : curl_easy_strerror(code));
    emit stateChanged(TransferState::Error, code, text);
}
