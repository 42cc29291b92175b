/*
 * Opens the connection to the scheduler and bounds its waits; a failed connect and a later timeout
 * both set m_noAnswer, by which callers word their errors.
 */
#include "cups_connection.h"

#include "common/logging.h"

#include <cups/cups.h>

CupsConnection::CupsConnection(double timeoutSeconds)
{
    // 5.0 seconds becomes 5000 here, while httpSetTimeout takes the seconds.
    const int milliseconds = int(timeoutSeconds * 1000);
    int cancel = 0;
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          milliseconds, &cancel);
    if (!m_http) {
        m_noAnswer = true;
        qCWarning(lcPrinting, "The print scheduler %s cannot be reached", cupsServer());
        return;
    }
    httpSetTimeout(m_http, timeoutSeconds, &CupsConnection::giveUp, this);
}

CupsConnection::~CupsConnection()
{
    if (m_http)
        httpClose(m_http);
}

int CupsConnection::giveUp(http_t *, void *self)
{
    auto *connection = static_cast<CupsConnection *>(self);
    if (!connection->m_noAnswer)
        qCWarning(lcPrinting, "The print scheduler did not answer in time");
    // Stays set, so the warning is logged once per connection.
    connection->m_noAnswer = true;
    return 0; // stop waiting
}
