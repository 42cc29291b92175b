#include "cups_connection.h"

#include "common/logging.h"

#include <cups/cups.h>

#include <algorithm>

namespace
{
constexpr double kAfterNoAnswer = 0.001; // seconds
}

CupsConnection::CupsConnection(double timeoutSeconds)
{
    const int milliseconds = int(timeoutSeconds * 1000);
    int cancel = 0;
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          milliseconds, &cancel);
    if (!m_http) {
        m_noAnswer = true;
        qCWarning(lcPrinting, "The print scheduler %s cannot be reached", cupsServer());
        return;
    }
    // libcups notices a limit about a second after it has passed, and some of its calls
    // ask the scheduler twice (the list of printers does): the first wait gets the limit
    // less that, every later one next to nothing, so a silent scheduler costs the limit
    // once, not once per question.
    httpSetTimeout(m_http, std::max(1.0, timeoutSeconds - 2), &CupsConnection::giveUp, this);
}

CupsConnection::~CupsConnection()
{
    if (m_http)
        httpClose(m_http);
}

int CupsConnection::giveUp(http_t *http, void *self)
{
    auto *connection = static_cast<CupsConnection *>(self);
    if (!connection->m_noAnswer)
        qCWarning(lcPrinting, "The print scheduler did not answer in time");
    connection->m_noAnswer = true;
    httpSetTimeout(http, kAfterNoAnswer, &CupsConnection::giveUp, self);
    return 0; // stop waiting
}
