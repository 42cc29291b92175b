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

// A transfer's states, as the transfer monitor numbers them in its log.
enum class TransferState {
    None = 0,
    ResolvingHost = 1,
    HostResolved = 2,
    Connecting = 3,
    Connected = 4,
    Requesting = 5,
    RequestSent = 6,
    ReceivingResponse = 7,
    ResponseReceived = 8,
    Disconnecting = 9,
    Disconnected = 10,
    Error = 11,    // with a code and a text
    Complete = 12, // with the server's last response text
};

// Downloads a file off the caller's thread and reports the transfer's states as they
// happen (queued to the thread that owns this object).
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
    void stateChanged(TransferState state, int responseCode, const QString &responseText);
    void progress(qint64 received, qint64 total);
    // The transfer goes on from byte `offset` of `total` kept from one cut off before.
    void resumed(qint64 offset, qint64 total);
};
