#include "ftp_files.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace
{

struct CurlFree {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
    void operator()(FILE *file) const { std::fclose(file); }
};

QString urlOf(const FtpFiles::Account &account, const QString &path)
{
    QString url = account.url;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    if (path.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

int onProgress(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *flag = static_cast<const std::atomic_bool *>(cancel);
    return flag && *flag ? 1 : 0;
}

// Where an upload goes on from: the file read from there on.
int seekFile(void *file, curl_off_t offset, int origin)
{
    return fseeko(static_cast<FILE *>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK
                                                                  : CURL_SEEKFUNC_FAIL;
}

size_t collect(char *data, size_t size, size_t count, void *bytes)
{
    static_cast<QByteArray *>(bytes)->append(data, qsizetype(size * count));
    return size * count;
}

// The account, the limits and the TLS rules of every connection.
std::unique_ptr<CURL, CurlFree> connectTo(const FtpFiles::Account &account, const QString &path)
{
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    CURL *c = curl.get();
    if (!c)
        return curl;
    curl_easy_setopt(c, CURLOPT_URL, urlOf(account, path).toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, account.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(account.connectSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L); // a stalled server ends the call
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(account.connectSeconds));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, account.cancel);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    if (account.tls) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!account.caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(account.caFile).constData());
    }
    return curl;
}

bool perform(CURL *curl, QString *error)
{
    char said[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, said);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(said[0] ? said : curl_easy_strerror(code));
    return false;
}

// Where an upload may go on from: the length of what the server's part file holds when it
// is the beginning of these very bytes (read back and compared), else 0, and the part
// made way for (a longer or another file's bytes are never gone on from).
curl_off_t ownBytesThere(const FtpFiles::Account &account, const QString &folder,
                         const QString &part, const QByteArray &local)
{
    const std::optional<QByteArray> there =
        FtpFiles::download(account, folder + QLatin1Char('/') + part, nullptr);
    if (!there || there->isEmpty())
        return 0;
    if (local.startsWith(*there))
        return curl_off_t(there->size());
    std::unique_ptr<CURL, CurlFree> curl = connectTo(account, folder + QLatin1Char('/'));
    std::unique_ptr<curl_slist, CurlFree> remove(
        curl_slist_append(nullptr, (QStringLiteral("DELE ") + part).toUtf8().constData()));
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_QUOTE, remove.get());
    perform(curl.get(), nullptr);
    return 0;
}

// The size of a file on the server; -1 when it cannot be told.
qint64 sizeThere(const FtpFiles::Account &account, const QString &path)
{
    std::unique_ptr<CURL, CurlFree> curl = connectTo(account, path);
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_off_t size = -1;
    if (!perform(curl.get(), nullptr) ||
        curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return qint64(size);
}

} // namespace

bool FtpFiles::upload(const Account &account, const QString &localPath, const QString &folder,
                      const QString &name, const QString &partName, QString *error)
{
    std::unique_ptr<FILE, CurlFree> file(
        std::fopen(QFile::encodeName(localPath).constData(), "rb"));
    QFile local(localPath);
    if (!file || !local.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read").arg(localPath);
        return false;
    }
    const QByteArray bytes = local.readAll();
    const QString &part = partName;
    const curl_off_t from = ownBytesThere(account, folder, part, bytes);
    std::unique_ptr<CURL, CurlFree> curl = connectTo(account, folder + QLatin1Char('/') + part);
    if (!curl)
        return false;
    // The whole file under its own name, once every byte is there; a file of that name
    // from an earlier upload makes way first (some servers will not rename over one).
    std::unique_ptr<curl_slist, CurlFree> rename;
    for (const QString &command : {QStringLiteral("*DELE ") + name, QStringLiteral("RNFR ") + part,
                                   QStringLiteral("RNTO ") + name})
        rename.reset(curl_slist_append(rename.release(), command.toUtf8().constData()));
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, file.get());
    curl_easy_setopt(curl.get(), CURLOPT_SEEKFUNCTION, seekFile);
    curl_easy_setopt(curl.get(), CURLOPT_SEEKDATA, file.get());
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(curl.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // On from the end of what an earlier upload left in the part file, where those are
    // this file's own bytes (none: from 0).
    curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE, from);
    curl_easy_setopt(curl.get(), CURLOPT_POSTQUOTE, rename.get());
    if (!perform(curl.get(), error))
        return false;
    // Sent is what the server has whole: checked, never taken on trust.
    const qint64 there = sizeThere(account, folder + QLatin1Char('/') + name);
    if (there != bytes.size()) {
        if (error)
            *error = QStringLiteral("%1 on the server holds %2 bytes, not the %3 sent")
                         .arg(name)
                         .arg(there)
                         .arg(bytes.size());
        return false;
    }
    return true;
}

std::optional<QStringList> FtpFiles::list(const Account &account, const QString &folder,
                                          QString *error)
{
    std::unique_ptr<CURL, CurlFree> curl = connectTo(account, folder + QLatin1Char('/'));
    if (!curl)
        return std::nullopt;
    QByteArray names;
    curl_easy_setopt(curl.get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &names);
    if (!perform(curl.get(), error))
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

std::optional<QByteArray> FtpFiles::download(const Account &account, const QString &path,
                                             QString *error)
{
    std::unique_ptr<CURL, CurlFree> curl = connectTo(account, path);
    if (!curl)
        return std::nullopt;
    QByteArray bytes;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &bytes);
    if (!perform(curl.get(), error))
        return std::nullopt;
    return bytes;
}
