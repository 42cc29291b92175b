#pragma once

#include <QByteArrayView>
#include <QString>

typedef struct _http_s http_t;

// A connection of the station's own to the print scheduler, every wait on it bounded:
// a scheduler that takes the connection but does not answer (stopped, hung, overloaded)
// fails the call after the time limit instead of holding the caller for as long as it
// sleeps. libcups' shared connection has no limit, so every call the station makes
// goes through one of these.
class CupsConnection
{
  public:
    static constexpr double kDefaultTimeout = 5.0; // seconds

    explicit CupsConnection(double timeoutSeconds = kDefaultTimeout);
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // Never libcups' shared connection: nullptr when the scheduler could not be reached
    // or stopped answering, and every call is to be left out then.
    http_t *http() const { return m_noAnswer ? nullptr : m_http; }
    // The scheduler could not be reached, or took too long to answer.
    bool noAnswer() const { return m_noAnswer; }

  private:
    static int giveUp(http_t *http, void *self);

    http_t *m_http = nullptr;
    bool m_noAnswer = false;
};

// A queue without a driver, which passes a job's bytes on as they are: the model a
// destination names ("printer-make-and-model") is the scheduler's own word for it.
inline bool isRawQueueModel(const char *model)
{
    return model && QByteArrayView(model) == QByteArrayView("Local Raw Printer");
}
