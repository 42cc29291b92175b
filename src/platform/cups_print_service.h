#pragma once

#include "platform/print_service.h"

// The print system as the CUPS scheduler, each session on a connection of its own whose
// waits are bounded.
class CupsPrintService : public PrintService
{
  public:
    explicit CupsPrintService(double timeoutSeconds = 5.0) : m_timeout(timeoutSeconds) {}
    std::unique_ptr<PrintSession> open() override;

  private:
    double m_timeout;
};

// The queues themselves (no named-size instances), in name order, on `connection`.
class CupsConnection;
QStringList cupsQueueNames(const CupsConnection &connection);
