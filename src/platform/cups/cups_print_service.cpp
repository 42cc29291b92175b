/*
 * Runs print jobs through the CUPS scheduler. Each session that open() makes keeps one connection
 * for its whole life and shares the service's stop flag, so one stopWaiting() reaches the sessions
 * opened from that service. A caller gets a job number from submit() or submitRaw(), where 0 means
 * no job, and hands it to awaitJob(), which polls jobStatus() until the job ends, the printer
 * stays silent too long or the flag is set. awaitJob() cancels nothing itself; that is left to
 * cancelJob().
 */
#include "cups_print_service.h"

#include "cups_connection.h"
#include "cups_paper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

QStringList cupsQueueNames(const CupsConnection &connection)
{
    QStringList names;
    if (!connection.http())
        return names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    // CUPS lists a saved instance as another entry under the queue's own name, so entries with an
    // instance are skipped to keep a queue from appearing twice.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    std::sort(names.begin(), names.end()); // the scheduler's own order is by name
    return names;
}

namespace
{

class CupsSession : public PrintSession
{
  public:
    CupsSession(double timeout, int sendLimitMs, std::shared_ptr<const std::atomic_bool> stopped)
        : m_connection(timeout), m_sendLimitMs(sendLimitMs), m_stopped(std::move(stopped))
    {
    }

    QStringList queueNames() override { return cupsQueueNames(m_connection); }

    void PurgePrintQueue(const QString &device) override
    {
        http_t *http = m_connection.http();
        const QByteArray name = device.toUtf8();
        // One request for the jobs of all users, which the scheduler may refuse; the final 0
        // cancels without purging. Any status but OK goes on to the fallback.
        if (!http || cupsCancelJob2(http, name.constData(), CUPS_JOBID_ALL, 0) == IPP_STATUS_OK)
            return;
        // Without the operators' right: the station's own jobs, one by one.
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
        // The handle is asked for before each cancel, so the loop stops once the connection gives
        // none. A refused cancel does not keep the next job from being tried.
        for (int i = 0; i < count && m_connection.http(); ++i)
            cupsCancelJob2(http, name.constData(), jobs[i].id, 0);
        cupsFreeJobs(count, jobs);
    }

    QueueState queueState(const QString &device) override
    {
        const QByteArray name = device.toUtf8();
        http_t *http = m_connection.http();
        cups_dest_t *dest = http ? cupsGetNamedDest(http, name.constData(), nullptr) : nullptr;
        if (!dest)
            return QueueState::Ready; // nothing known against it: the submission will tell
        auto option = [dest](const char *key) {
            return QByteArray(cupsGetOption(key, dest->num_options, dest->options));
        };
        QueueState state = QueueState::Ready;
        // The option holds the IPP number as text, so stopped is "5". It is tested first and wins
        // over a queue that also rejects jobs.
        if (option("printer-state") == QByteArray::number(IPP_PSTATE_STOPPED))
            state = QueueState::Stopped;
        else if (option("printer-is-accepting-jobs") == "false")
            state = QueueState::Rejecting;
        cupsFreeDests(1, dest);
        return state;
    }

    int resolution(const QString &device) override
    {
        const QByteArray name = device.toUtf8();
        http_t *http = m_connection.http();
        cups_dest_t *dest = http ? cupsGetNamedDest(http, name.constData(), nullptr) : nullptr;
        if (!dest)
            return 0;
        int dpi = 0;
        cups_dinfo_t *info = m_connection.http() ? cupsCopyDestInfo(http, dest) : nullptr;
        if (info) {
            // The queue's default; else the coarsest it supports (what its driver may use).
            const auto dpiOf = [](ipp_attribute_t *attr, int at) {
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int x = ippGetResolution(attr, at, &y, &units);
                // A value in dots per centimetre is converted: 118 becomes 299.72 and rounds to
                // 300 dpi. Only the horizontal value is used.
                return units == IPP_RES_PER_CM ? qRound(x * 2.54) : x;
            };
            ipp_attribute_t *attr = cupsFindDestDefault(http, dest, info, "printer-resolution");
            if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION)
                dpi = dpiOf(attr, 0);
            attr = dpi ? nullptr : cupsFindDestSupported(http, dest, info, "printer-resolution");
            // dpi is 0 until a usable value is found, so the first one is taken as it is and min()
            // applies from the second on: 600, 300, 1200 gives 300.
            if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION)
                for (int i = 0; i < ippGetCount(attr); ++i)
                    if (const int supported = dpiOf(attr, i); supported > 0)
                        dpi = dpi ? std::min(dpi, supported) : supported;
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
        return dpi;
    }

    std::optional<PaperSize> defaultPaper(const QString &device) override
    {
        return CupsPaper::defaultPaper(m_connection, device);
    }

    int submit(const QString &device, const QString &pdfPath, const QString &title,
               const QString &media, QString *error) override
    {
        const QByteArray name = device.toUtf8();
        http_t *http = m_connection.http();
        cups_dest_t *dest = http ? cupsGetNamedDest(http, name.constData(), nullptr) : nullptr;
        int job = 0;
        if (dest && m_connection.http()) {
            cups_option_t *options = nullptr;
            int count = 0;
            // cupsPrintFile2 sends just the options it is given, so the destination's own, with
            // the user's saved ones among them, are copied into the job's list.
            for (int i = 0; i < dest->num_options; ++i)
                count =
                    cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
            // The destination's own media wins and the caller's is a fallback: with "A4" saved and
            // "Custom.80x40mm" passed, the job goes out as A4.
            if (!media.isEmpty() && !cupsGetOption("media", count, options))
                count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
            job = cupsPrintFile2(http, name.constData(), QFile::encodeName(pdfPath).constData(),
                                 title.toUtf8().constData(), count, options);
            cupsFreeOptions(count, options);
        }
        if (dest)
            cupsFreeDests(1, dest);
        // job is also 0 when the queue was not found or there was no connection, so those cases
        // set an error here too.
        if (job == 0 && error)
            *error = m_connection.noAnswer() ? QStringLiteral("no answer in time")
                                             : QString::fromUtf8(cupsLastErrorString());
        return job;
    }

    QueuePrinter queuePrinter(const QString &device) override
    {
        QueuePrinter printer;
        const QByteArray name = device.toUtf8();
        http_t *http = m_connection.http();
        cups_dest_t *dest = http ? cupsGetNamedDest(http, name.constData(), nullptr) : nullptr;
        if (!dest)
            return printer;
        const char *model =
            cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
        printer.hasDriver = !isRawQueueModel(model);
        printer.deviceUri =
            QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
        cupsFreeDests(1, dest);
        if (!printer.hasDriver) // only a raw queue's printer is asked what it speaks
            printer.deviceId = printerAttribute(device, "printer-device-id");
        return printer;
    }

    int submitRaw(const QString &device, const QString &path, const QString &title,
                  QString *error) override
    {
        http_t *http = m_connection.http();
        int job = 0;
        if (http) {
            cups_option_t *options = nullptr;
            // "raw" makes CUPS hand the file over without filtering it. The destination's saved
            // options are not read here, so its media and orientation play no part.
            const int count = cupsAddOption("raw", "true", 0, &options);
            job = cupsPrintFile2(http, device.toUtf8().constData(),
                                 QFile::encodeName(path).constData(), title.toUtf8().constData(),
                                 count, options);
            cupsFreeOptions(count, options);
        }
        if (job == 0 && error)
            *error = m_connection.noAnswer() ? QStringLiteral("no answer in time")
                                             : QString::fromUtf8(cupsLastErrorString());
        return job;
    }

    // The job is waited for as long as its printer answers: a printer still busy with
    // the label before, or one behind a printer application, may take longer than the
    // limit and print all the same. Only a printer that does not answer for the whole
    // limit (not reached, not connected, offline, or the job not even begun) ends the
    // wait; one that has taken every byte and still prints after kTakenLimitMs has the
    // label, and the wait ends as sent.
    JobEnd awaitJob(int job) override
    {
        // This clock is never restarted, while the silent one starts again at each poll that finds
        // the printer has the job. With a limit of 10000 ms, a printer that last answered at 30 s
        // ends the wait at about 40 s.
        QElapsedTimer waited;
        QElapsedTimer silent; // since the printer last answered
        waited.start();
        silent.start();
        for (;;) {
            const JobStatus status = jobStatus(job);
            // Stored before the returns below, for lastJobState(). A job the scheduler no longer
            // knows carries the canceled state, so only gone sets it apart as "not-found".
            m_lastJobState = status.gone
                                 ? QStringLiteral("not-found")
                                 : QString::fromLatin1(ippEnumString("job-state", status.state));
            switch (status.state) {
            case IPP_JSTATE_COMPLETED:
                return JobEnd::Sent;
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return JobEnd::Ended;
            default:
                break;
            }
            // Tested after the final states, so a job already completed counts as sent even when a
            // stop was asked for. The flag is never cleared: a later session of the same service
            // also leaves an unfinished job at its first poll.
            if (*m_stopped)
                return JobEnd::Left;
            // jobStatus() reports a pending job when it has no connection, so without this test
            // the loop would poll on until the silence limit.
            if (!m_connection.http())
                return JobEnd::Waiting;
            if (status.printerHasIt) {
                silent.restart();
                if (waited.elapsed() >= kTakenLimitMs)
                    return JobEnd::Sent;
            } else if (silent.elapsed() >= m_sendLimitMs) {
                return JobEnd::Waiting;
            }
            // The pause also sets how soon a stop is noticed: about 20 ms plus the time of a
            // status request.
            QThread::msleep(kPollMs);
        }
    }

    void cancelJob(int job) override
    {
        if (http_t *http = m_connection.http())
            cupsCancelJob2(http, nullptr, job, 0);
    }

    bool noAnswer() const override { return m_connection.noAnswer(); }
    QString lastJobState() const override { return m_lastJobState; }

  private:
    QString m_lastJobState;
    static constexpr int kPollMs = 20;
    static constexpr int kTakenLimitMs = 60000;

    struct JobStatus {
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        // Every byte has gone to the printer (or to the printer application), which is
        // printing it and says nothing against it.
        bool printerHasIt = false;
        bool gone = false; // the scheduler knows the job no more
    };

    // One text attribute of the queue as the scheduler reports it; "" when it has none.
    QString printerAttribute(const QString &device, const char *attribute)
    {
        http_t *http = m_connection.http();
        if (!http)
            return {};
        char uri[HTTP_MAX_URI];
        // The host in the URI only helps to name the queue; the request itself travels over this
        // session's connection.
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", device.toUtf8().constData());
        ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     attribute);
        ipp_t *response = cupsDoRequest(http, request, "/");
        QString value;
        if (ipp_attribute_t *attr =
                response ? ippFindAttribute(response, attribute, IPP_TAG_ZERO) : nullptr)
            value = QString::fromUtf8(ippGetString(attr, 0, nullptr));
        ippDelete(response);
        return value;
    }

    // The job as the scheduler has it; pending when it cannot be asked.
    JobStatus jobStatus(int job)
    {
        JobStatus status;
        http_t *http = m_connection.http();
        if (!http)
            return status;
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/jobs/%d", job);
        static const char *const wanted[] = {"job-state", "job-printer-state-reasons"};
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                      nullptr, wanted);
        ipp_t *response = cupsDoRequest(http, request, "/");
        if (ipp_attribute_t *attr =
                response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr) {
            status.state = ipp_jstate_t(ippGetInteger(attr, 0));
        } else if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
            // Gone from the queue and from its history (its queue deleted, say): it will
            // never print.
            status.state = IPP_JSTATE_CANCELED;
            status.gone = true;
        }
        // Relies on the state read just above, so the order matters. Reasons count only while the
        // job is processing; otherwise they could restart the silence clock for a job that is not
        // printing.
        if (ipp_attribute_t *reasons =
                response ? ippFindAttribute(response, "job-printer-state-reasons", IPP_TAG_KEYWORD)
                         : nullptr)
            status.printerHasIt = status.state == IPP_JSTATE_PROCESSING && printerHasIt(reasons);
        ippDelete(response);
        return status;
    }

    // The backend waits for a printer that has the whole job, and nothing says the
    // printer is not there.
    static bool printerHasIt(ipp_attribute_t *reasons)
    {
        // One reason against the printer outweighs the waiting one, in whatever order they come:
        // "cups-waiting-for-job-completed" with "offline-report" gives false. Matching by prefix
        // covers the suffixes IPP allows, and no reasons at all give false.
        bool waitingForPrinter = false;
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const QByteArray reason(ippGetString(reasons, i, nullptr));
            if (reason.startsWith("connecting-to-device") || reason.startsWith("offline") ||
                reason.startsWith("timed-out") || reason.startsWith("shutdown"))
                return false;
            waitingForPrinter |= reason == "cups-waiting-for-job-completed";
        }
        return waitingForPrinter;
    }

    CupsConnection m_connection;
    int m_sendLimitMs;
    // Only read here and set by the service; shared ownership keeps the flag valid for a session
    // that outlives its service.
    std::shared_ptr<const std::atomic_bool> m_stopped;
};

} // namespace

std::unique_ptr<PrintSession> CupsPrintService::open()
{
    return std::make_unique<CupsSession>(m_timeout, m_sendLimitMs, m_stopped);
}
