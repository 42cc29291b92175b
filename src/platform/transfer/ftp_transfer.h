#pragma once

#include "platform/transfer/file_transfer.h"

#include <atomic>

class QThread;

// The file transfer by FTP with libcurl, on a worker thread of its own. The bytes arrive
// under the local name with ".partial"; when the transfer is cut off they stay there, with
// the server file's size and modification time beside them (".source.partial"), and the
// next transfer to the same name asks the server for the rest (REST) if both still hold.
class FtpTransfer : public FileTransfer
{
    Q_OBJECT
  public:
    explicit FtpTransfer(QObject *parent = nullptr);
    ~FtpTransfer() override; // cancels a running transfer and waits for it

    void start(const FtpRequest &request) override;
    void cancel() override;
    bool isRunning() const override;

  private:
    void run(const FtpRequest &request);

    QThread *m_worker = nullptr;
    std::atomic_bool m_cancelled{false};
};
