#pragma once

#include "platform/print_service.h"

// The print system as the CUPS scheduler, each session on a connection of its own whose
// waits are bounded.
class CupsPrintService : public PrintService
{
  public:
    // A label printer takes a label's few kilobytes within a second or two; a job still
    // in its queue after this has a device that does not answer.
    static constexpr int kSendLimitMs = 10000;

    explicit CupsPrintService(double timeoutSeconds = 5.0, int sendLimitMs = kSendLimitMs)
        : m_timeout(timeoutSeconds), m_sendLimitMs(sendLimitMs)
    {
    }
    std::unique_ptr<PrintSession> open() override;

  private:
    double m_timeout;
    int m_sendLimitMs;
};

// The queues themselves (no named-size instances), in name order, on `connection`.
class CupsConnection;
QStringList cupsQueueNames(const CupsConnection &connection);
