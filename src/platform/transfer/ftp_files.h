#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

// Small files to and from an FTP server on the calling thread (never the window's): the
// station's records up, the shop's day report down. Every call is bounded in time and may
// be cut short by `cancel` or the account's deadline.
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
    // When every call gives up, however many are still to come (a station closing).
    QDeadlineTimer deadline = QDeadlineTimer::Forever;
};

// How an upload ended: the file whole on the server, this file refused or not verified
// (the next may still go), or the server out of reach (nothing more will).
enum class Upload { Sent, FileRefused, ServerLost };

// One login to the server, kept open from call to call: a year of days goes over one
// control connection, not three a day.
class Session
{
  public:
    explicit Session(Account account);
    ~Session();

    // Puts `localPath` on the server as `folder`/`name` (folders made as needed; a path of
    // "/"-separated names under the account's start). The bytes go to `partName` first,
    // going on from what an earlier, cut-off upload left under that name when those are
    // these very bytes; a part of other bytes is removed first, and one that cannot be is
    // said, never written over or beside. The whole file then takes its name in one step
    // (a reader never sees half a file), and counts as sent only once the server's file
    // is these bytes: by its size where the server tells it, else read back.
    Upload upload(const QString &localPath, const QString &folder, const QString &name,
                  const QString &partName, QString *error);
    // The names in `folder` (nothing with `error` when it cannot be listed).
    std::optional<QStringList> list(const QString &folder, QString *error);
    // A file's bytes.
    std::optional<QByteArray> download(const QString &path, QString *error);

  private:
    struct Curl;
    // The handle set for a call on `path`, the login kept; false when curl has none.
    bool prepare(const QString &path);
    bool perform(QString *error, int *code = nullptr);
    bool remove(const QString &folder, const QString &name, QString *error);
    qint64 sizeThere(const QString &path);
    bool holds(const QString &path, const QByteArray &bytes);

    Account m_account;
    std::unique_ptr<Curl> m_curl;
};

// One call on a session of its own.
std::optional<QStringList> list(const Account &account, const QString &folder, QString *error);
std::optional<QByteArray> download(const Account &account, const QString &path, QString *error);

} // namespace FtpFiles
