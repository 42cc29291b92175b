#pragma once

#include "platform/file_transfer.h"

#include <atomic>

class QThread;

// The file transfer by FTP with libcurl, on a worker thread of its own; the temporary
// name is the local name with ".partial".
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
