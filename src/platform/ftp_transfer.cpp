/*
 * Downloads one file over FTP with libcurl on a worker thread and reports its stages as numbered
 * states. start() launches run(), whose callbacks share one Session: they watch the protocol
 * traffic, write the data, emit progress and check for cancellation. The data goes to a .partial
 * file that takes the target's name only after a complete transfer. A run ends with state 12 on
 * success, or with 11, an error code and a text. cancel() only sets a flag, which the progress
 * callback picks up.
 */
#include "ftp_transfer.h"

#include "common/logging.h"

#include <QFile>
#include <QThread>

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// What the callbacks share during one transfer.
struct Session {
    FtpTransfer *owner;
    std::atomic_bool *cancelled;
    QFile *file;
    bool resolving = false; // the control connection's states are reported once each;
    bool connected = false; // the data connection's own are not the operator's concern
    // Set by the first command sent; sockets opened after that belong to data connections.
    bool requested = false;
    bool quitting = false;
    QByteArray refusal;    // the server's first reply that refused something (4xx, 5xx)
    QByteArray completion; // the "226" line
    qint64 lastReported = -1;
};

// Runs on the worker thread, so a receiver living in another thread gets the signal through its
// event queue, unless connected directly.
void report(Session *s, int state)
{
    emit s->owner->stateChanged(state, 0, QString());
}

QByteArray line(const char *data, size_t size)
{
    return QByteArray(data, static_cast<qsizetype>(size)).trimmed();
}

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *s = static_cast<Session *>(user);
    const QByteArray text = line(data, size);
    switch (type) {
    case CURLINFO_TEXT:
        // The data connection can produce the same text later; the flag lets through only the
        // first.
        if (text.startsWith("Connected to") && !s->connected) {
            s->connected = true;
            report(s, 4);
        }
        break;
    case CURLINFO_HEADER_OUT:
        // Only the command's name is looked at: the PASS line carries the password.
        if (text.startsWith("RETR"))
            report(s, 6);
        else if (text.startsWith("QUIT")) {
            s->quitting = true;
            report(s, 9);
        } else if (!s->requested) {
            s->requested = true;
            report(s, 5);
        }
        break;
    case CURLINFO_HEADER_IN:
        // The first refusal is kept, so a later one does not hide the cause. run() prefers it as
        // the failure text.
        if (s->refusal.isEmpty() && (text.startsWith('4') || text.startsWith('5')))
            s->refusal = text;
        if (text.startsWith("150") || text.startsWith("125"))
            report(s, 7);
        else if (text.startsWith("226")) {
            s->completion = text;
            report(s, 8);
        }
        break;
    default:
        break;
    }
    return 0;
}

int onResolverStart(void *, void *, void *user)
{
    auto *s = static_cast<Session *>(user);
    if (!s->resolving) {
        s->resolving = true;
        report(s, 1);
    }
    return 0;
}

curl_socket_t onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *s = static_cast<Session *>(user);
    if (!s->requested) { // the control connection, not a data connection
        report(s, 2);
        report(s, 3);
    }
    return socket(address->family, address->socktype, address->protocol);
}

int onCloseSocket(void *user, curl_socket_t socket)
{
    // This callback replaces libcurl's own close, so the descriptor would leak without it.
    close(socket);
    auto *s = static_cast<Session *>(user);
    if (s->quitting) // the control connection, after QUIT
        report(s, 10);
    return 0;
}

size_t onData(char *data, size_t size, size_t count, void *user)
{
    auto *s = static_cast<Session *>(user);
    // A return other than the byte count offered, -1 from write() included, ends the transfer with
    // CURLE_WRITE_ERROR.
    return static_cast<size_t>(s->file->write(data, static_cast<qint64>(size * count)));
}

int onProgress(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *s = static_cast<Session *>(user);
    // Reports in steps of at least 65536 bytes and at the end: after 70000 the next is due at
    // 135536. A repeat of the same value is dropped. The initial -1 in lastReported lets 0 of 0 be
    // reported.
    if (now != s->lastReported && (now == total || now - s->lastReported >= 65536)) {
        s->lastReported = now;
        emit s->owner->progress(now, total);
    }
    // A non-zero return aborts with CURLE_ABORTED_BY_CALLBACK; this is how cancel() takes effect.
    return *s->cancelled ? 1 : 0;
}

} // namespace

FtpTransfer::FtpTransfer(QObject *parent) : FileTransfer(parent)
{
    // The static runs global initialisation once per process, before a worker can use libcurl.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

FtpTransfer::~FtpTransfer()
{
    // The flag must be set before waiting, or the destructor would sit through the rest of the
    // download. The wait is needed because run() uses this object.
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
    // Cleared before the thread starts; a leftover cancel would stop the new run at its first
    // progress call.
    m_cancelled = false;
    // The request is copied into the lambda, so the caller's may go away.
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

void FtpTransfer::run(const FtpRequest &request)
{
    // Beside the target, so the rename below stays within one folder.
    const QString partial = request.localPath + QStringLiteral(".partial");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit stateChanged(11, CURLE_WRITE_ERROR,
                          toOperator(lcPlatform, QStringLiteral("%1 yazılamadı.").arg(partial),
                                     file.errorString()));
        return;
    }
    // Filled by position: a change to the order of Session's fields must be repeated here.
    Session session{this, &m_cancelled, &file, false, false, false, false, {}, {}, -1};
    // Starts empty so that the end of run() can tell whether libcurl wrote a message.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *curl = curl_easy_init();
    const QByteArray url = request.url.toUtf8(), user = request.user.toUtf8(),
                     password = request.password.toUtf8(), ca = QFile::encodeName(request.caFile);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L); // so the QUIT and the close are seen
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Under 1 byte per second for 30 seconds ends with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server ends the run
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds the debug callback, nothing printed
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    curl_easy_setopt(curl, CURLOPT_RESOLVER_START_FUNCTION, onResolverStart);
    curl_easy_setopt(curl, CURLOPT_RESOLVER_START_DATA, &session);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &session);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &session);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &session);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &session);
    // Without this onProgress() is not called, and neither progress nor cancelling works.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.tls) {
        // Nothing, the password least, goes out before the server has proved who it is.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    }
    const CURLcode result = curl_easy_perform(curl);
    // The close callback still runs in here, so session must be alive.
    curl_easy_cleanup(curl); // closes the connection: "Disconnected" comes before the end
    // QFile buffers writes, so a full disk may show only at this flush.
    const bool written = file.flush();
    file.close();

    if (result == CURLE_OK && written) {
        // QFile::rename does not overwrite an existing file. If it fails, control falls through
        // and the run ends as CURLE_WRITE_ERROR.
        QFile::remove(request.localPath);
        if (QFile::rename(partial, request.localPath)) {
            emit stateChanged(12, 0, QString::fromUtf8(session.completion));
            return;
        }
    }
    QFile::remove(partial);
    // The server's own refusal says most; else what libcurl saw, in the operator's words.
    const CURLcode code = result == CURLE_OK ? CURLE_WRITE_ERROR : result;
    // (A server without TLS refuses AUTH in words that do not say so.)
    const bool tlsRefused = code == CURLE_USE_SSL_FAILED || code == CURLE_PEER_FAILED_VERIFICATION;
    // A login rejected with a 530 reply has set refusal, so that reply is shown rather than
    // failureText(). With no refusal, an empty errorText falls back to libcurl's general text for
    // the code.
    const QString text = !session.refusal.isEmpty() && !tlsRefused
                             ? QString::fromUtf8(session.refusal)
                             : failureText(code, *errorText ? errorText : curl_easy_strerror(code));
    emit stateChanged(11, code, text);
}
