#include "ftp_files.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace
{

struct CurlFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
    void operator()(FILE *file) const { std::fclose(file); }
};

using Commands = std::unique_ptr<curl_slist, CurlFree>;

Commands commands(const QStringList &lines)
{
    Commands list;
    for (const QString &line : lines)
        list.reset(curl_slist_append(list.release(), line.toUtf8().constData()));
    return list;
}

QString urlOf(const FtpFiles::Account &account, const QString &path)
{
    QString url = account.url;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    // The split dropped a closing slash, and libcurl needs it to take the URL for a folder to
    // list.
    if (path.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

int onProgress(void *account, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *a = static_cast<const FtpFiles::Account *>(account);
    return (a->cancel && *a->cancel) || a->deadline.hasExpired() ? 1 : 0;
}

// Where an upload goes on from: the file read from there on.
int seekFile(void *file, curl_off_t offset, int origin)
{
    return fseeko(static_cast<FILE *>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK
                                                                  : CURL_SEEKFUNC_FAIL;
}

// libcurl may deliver the data in many pieces; returning less than it handed over would count as a
// write error.
size_t collect(char *data, size_t size, size_t count, void *bytes)
{
    static_cast<QByteArray *>(bytes)->append(data, qsizetype(size * count));
    return size * count;
}

// What curl hands on that no call asked for (a size check's "Content-Length" lines): never
// the station's standard output.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// A failure of the server or of the way to it, after which no further call can go: the
// station stops there and goes on at its next run.
bool serverLost(int code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

} // namespace

struct FtpFiles::Session::Curl {
    CURL *handle = curl_easy_init();
    ~Curl() { curl_easy_cleanup(handle); }
};

FtpFiles::Session::Session(Account account)
    : m_account(std::move(account)), m_curl(std::make_unique<Curl>())
{
}

FtpFiles::Session::~Session() = default;

// The account, the limits and the TLS rules of every call; the connection itself stays
// from the last call (a reset keeps it).
bool FtpFiles::Session::prepare(const QString &path)
{
    CURL *c = m_curl->handle;
    if (!c)
        return false;
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, urlOf(m_account, path).toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_account.connectSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server ends the call
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_account.connectSeconds));
    if (!m_account.deadline.isForever())
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                         long(std::max<qint64>(1, m_account.deadline.remainingTime())));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_account);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    if (m_account.tls) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_account.caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_account.caFile).constData());
    }
    return true;
}

bool FtpFiles::Session::perform(QString *error, int *code)
{
    char said[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_curl->handle, CURLOPT_ERRORBUFFER, said);
    const CURLcode result = curl_easy_perform(m_curl->handle);
    curl_easy_setopt(m_curl->handle, CURLOPT_ERRORBUFFER, nullptr);
    if (code)
        *code = result;
    if (result == CURLE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(said[0] ? said : curl_easy_strerror(result));
    return false;
}

// DELE in the file's own folder: sent after curl has changed into it (a command sent
// before would run in the account's start folder).
bool FtpFiles::Session::remove(const QString &folder, const QString &name, QString *error)
{
    if (!prepare(folder + QLatin1Char('/')))
        return false;
    const Commands remove = commands({QStringLiteral("DELE ") + name});
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl->handle, CURLOPT_POSTQUOTE, remove.get());
    return perform(error);
}

// The size of a file on the server; -1 when it cannot be told.
qint64 FtpFiles::Session::sizeThere(const QString &path)
{
    if (!prepare(path))
        return -1;
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    curl_off_t size = -1;
    if (!perform(nullptr) ||
        curl_easy_getinfo(m_curl->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return qint64(size);
}

// Whether the server's file is these bytes: by its size where the server tells one,
// else read back whole.
bool FtpFiles::Session::holds(const QString &path, const QByteArray &bytes)
{
    const qint64 size = sizeThere(path);
    if (size >= 0)
        return size == bytes.size();
    const std::optional<QByteArray> there = download(path, nullptr);
    return there && *there == bytes;
}

FtpFiles::Upload FtpFiles::Session::upload(const QString &localPath, const QString &folder,
                                           const QString &name, const QString &partName,
                                           QString *error)
{
    std::unique_ptr<FILE, CurlFree> file(
        std::fopen(QFile::encodeName(localPath).constData(), "rb"));
    QFile local(localPath);
    if (!file || !local.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read").arg(localPath);
        return Upload::FileRefused;
    }
    const QByteArray bytes = local.readAll();
    const QString partPath = folder + QLatin1Char('/') + partName;

    // On from the end of what an earlier upload left in the part file, where those are
    // this file's own bytes; another's, or a longer one, is removed first and must be gone.
    curl_off_t from = 0;
    if (const std::optional<QByteArray> there = download(partPath, nullptr)) {
        if (!there->isEmpty() && bytes.startsWith(*there)) {
            from = curl_off_t(there->size());
        } else if (!remove(folder, partName, error) || download(partPath, nullptr)) {
            if (error)
                *error = QStringLiteral("%1 holds other bytes and cannot be removed").arg(partPath);
            return Upload::FileRefused;
        }
    }

    if (!prepare(partPath))
        return Upload::ServerLost;
    // The whole file under its own name once every byte is there; a file of that name
    // from an earlier upload makes way first (some servers will not rename over one).
    const Commands rename =
        commands({QStringLiteral("*DELE ") + name, QStringLiteral("RNFR ") + partName,
                  QStringLiteral("RNTO ") + name});
    CURL *c = m_curl->handle;
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READDATA, file.get());
    curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, seekFile);
    curl_easy_setopt(c, CURLOPT_SEEKDATA, file.get());
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, from);
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, rename.get());
    int code = CURLE_OK;
    if (!perform(error, &code))
        return serverLost(code) ? Upload::ServerLost : Upload::FileRefused;
    // Sent is what the server has whole: checked, never taken on trust.
    if (!holds(folder + QLatin1Char('/') + name, bytes)) {
        if (error)
            *error = QStringLiteral("%1 on the server is not the %2 bytes sent (the server may "
                                    "have stored them under another name)")
                         .arg(name)
                         .arg(bytes.size());
        return Upload::FileRefused;
    }
    return Upload::Sent;
}

std::optional<QStringList> FtpFiles::Session::list(const QString &folder, QString *error)
{
    if (!prepare(folder + QLatin1Char('/')))
        return std::nullopt;
    QByteArray names;
    curl_easy_setopt(m_curl->handle, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &names);
    if (!perform(error))
        return std::nullopt;
    QStringList result;
    for (const QByteArray &line : names.split('\n')) {
        QString entry = QString::fromUtf8(line.trimmed());
        entry = entry.section(QLatin1Char('/'), -1); // some servers list with the folder
        if (!entry.isEmpty() && entry != QLatin1String(".") && entry != QLatin1String(".."))
            result << entry;
    }
    return result;
}

std::optional<QByteArray> FtpFiles::Session::download(const QString &path, QString *error)
{
    if (!prepare(path))
        return std::nullopt;
    QByteArray bytes;
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &bytes);
    if (!perform(error))
        return std::nullopt;
    return bytes;
}

std::optional<QStringList> FtpFiles::list(const Account &account, const QString &folder,
                                          QString *error)
{
    return Session(account).list(folder, error);
}

std::optional<QByteArray> FtpFiles::download(const Account &account, const QString &path,
                                             QString *error)
{
    return Session(account).download(path, error);
}
