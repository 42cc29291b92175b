#pragma once

#include <QObject>
#include <QString>

// One download.
struct FtpRequest {
    QString url; // ftp://host[:port]/path, the path relative to the account's start
    QString user;
    QString password;  // never logged, shown or written anywhere
    bool tls = false;  // explicit TLS for the whole session
    QString caFile;    // with tls: the certificates to trust in place of the system's ("": theirs)
    QString localPath; // where the file is stored, its bytes unchanged
    // A transfer cut off before may go on from where it stopped, when the server still
    // has the same file (same size, same modification time).
    bool mayResume = true;
};

// Downloads a file off the caller's thread and reports the transfer's states as they
// happen (queued to the thread that owns this object):
//   1 resolving, 2 resolved, 3 connecting, 4 connected, 5 requesting, 6 request sent,
//   7 receiving, 8 response received, 9 disconnecting, 10 disconnected,
//   11 error (a code and a text), 12 complete (the server's last response text).
// An error with code kLocalWriteError is the local disk's (its text says why), not the
// server's.
// 12 comes once the file is stored under the local name; a failed transfer leaves no file
// there (what arrived is kept aside, for the next transfer of the same file to go on from).
class FileTransfer : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;
    static constexpr int kLocalWriteError = 23; // libcurl's own number for it

    virtual void start(const FtpRequest &request) = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;

  signals:
    void stateChanged(int state, int responseCode, const QString &responseText);
    void progress(qint64 received, qint64 total);
    // The transfer goes on from byte `offset` of `total` kept from one cut off before.
    void resumed(qint64 offset, qint64 total);
};
