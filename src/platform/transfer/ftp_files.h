#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// Small files to and from an FTP server, one call each, on the calling thread (never the
// window's): the station's records up, the shop's day report down. Every call is bounded
// in time and may be cut short by `cancel`.
namespace FtpFiles
{

struct Account {
    QString url; // ftp://host[:port], no path
    QString user;
    QString password; // never logged, shown or written anywhere
    bool tls = false;
    QString caFile;
    int connectSeconds = 20;
    const std::atomic_bool *cancel = nullptr;
};

// Puts `localPath` on the server as `folder`/`name` (folders made as needed; a path of
// "/"-separated names under the account's start). The bytes go to `partName` first,
// going on from what an earlier, cut-off upload left under that name (so it must name
// these very bytes), and the whole file then takes its name in one step: a reader never
// sees half a file.
bool upload(const Account &account, const QString &localPath, const QString &folder,
            const QString &name, const QString &partName, QString *error);

// The names in `folder` (nothing with `error` when it cannot be listed).
std::optional<QStringList> list(const Account &account, const QString &folder, QString *error);

// A file's bytes.
std::optional<QByteArray> download(const Account &account, const QString &path, QString *error);

} // namespace FtpFiles
