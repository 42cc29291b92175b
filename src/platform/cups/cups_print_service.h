#pragma once

#include "platform/print_service.h"

#include <atomic>

// The print system as the CUPS scheduler, each session on a connection of its own whose
// waits are bounded.
class CupsPrintService : public PrintService
{
  public:
    // A label printer that answers takes a label's few kilobytes within a second or two;
    // one that has not answered for this long (not reached, not connected, offline, the
    // job not begun) is taken to be gone, and its job is cancelled.
    static constexpr int kSendLimitMs = 10000;

    explicit CupsPrintService(double timeoutSeconds = 5.0, int sendLimitMs = kSendLimitMs)
        : m_timeout(timeoutSeconds), m_sendLimitMs(sendLimitMs)
    {
    }
    std::unique_ptr<PrintSession> open() override;
    void stopWaiting() override { *m_stopped = true; }

  private:
    double m_timeout;
    int m_sendLimitMs;
    std::shared_ptr<std::atomic_bool> m_stopped = std::make_shared<std::atomic_bool>(false);
};

// The queues themselves (no named-size instances), in name order, on `connection`.
class CupsConnection;
QStringList cupsQueueNames(const CupsConnection &connection);
