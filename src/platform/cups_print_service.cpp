/*
 * Prints through the CUPS scheduler in sessions handed out by open(). Each session owns one
 * connection, and its methods that call libcups test m_connection.http() first, falling back to an
 * empty list, 0 or a neutral state when it is null. submit() yields a job number, which awaitJob()
 * polls until the job ends, the shared stop flag is set or the time limit passes; cancelJob()
 * takes the same number. What libcups allocates is freed within the method that asked for it.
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
    // An instance shares its queue's name, so listing it would repeat that name.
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
        if (!http || cupsCancelJob2(http, name.constData(), CUPS_JOBID_ALL, 0) == IPP_STATUS_OK)
            return;
        // Without the operators' right: the station's own jobs, one by one.
        cups_job_t *jobs = nullptr;
        // The 1 limits the list to the current user's jobs. A failure gives -1, so the loop does
        // not run.
        const int count = cupsGetJobs2(http, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
        // http() is asked again before each cancel, so a connection given up midway ends the loop
        // while the list is still freed.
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
        // A missing option gives a null pointer, which becomes an empty array and matches neither
        // comparison below.
        auto option = [dest](const char *key) {
            return QByteArray(cupsGetOption(key, dest->num_options, dest->options));
        };
        QueueState state = QueueState::Ready;
        // The option holds the state as decimal text, so IPP_PSTATE_STOPPED (5) is compared as
        // "5". Stopped is tested first and hides a queue that also rejects jobs.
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
            ipp_attribute_t *attr = cupsFindDestDefault(http, dest, info, "printer-resolution");
            if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                const int x = ippGetResolution(attr, 0, &y, &units);
                // CUPS may state dots per centimetre: 118 becomes 299.72, rounded to 300. Only the
                // horizontal value is used.
                dpi = units == IPP_RES_PER_CM ? qRound(x * 2.54) : x;
            }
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
               QString *error) override
    {
        const QByteArray name = device.toUtf8();
        http_t *http = m_connection.http();
        cups_dest_t *dest = http ? cupsGetNamedDest(http, name.constData(), nullptr) : nullptr;
        int job = 0;
        // job stays 0 unless a job was created, since cupsPrintFile2 also returns 0 on failure;
        // the destination's saved options go with the file.
        if (dest && m_connection.http()) {
            job = cupsPrintFile2(http, name.constData(), QFile::encodeName(pdfPath).constData(),
                                 title.toUtf8().constData(), dest->num_options, dest->options);
        }
        if (dest)
            cupsFreeDests(1, dest);
        // A connection that gave no answer is named first, as the last libcups error need not
        // describe it.
        if (job == 0 && error)
            *error = m_connection.noAnswer() ? QStringLiteral("no answer in time")
                                             : QString::fromUtf8(cupsLastErrorString());
        return job;
    }

    // Asks for the state before looking at the stop flag or the clock, so a job already finished
    // is reported as such even when a stop was requested. Pending, held, processing and stopped
    // jobs fall to default and are polled again after kPollMs.
    JobEnd awaitJob(int job) override
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            switch (jobState(job)) {
            case IPP_JSTATE_COMPLETED:
                return JobEnd::Sent;
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return JobEnd::Ended;
            default:
                break;
            }
            if (*m_stopped)
                return JobEnd::Left;
            if (!m_connection.http() || waited.elapsed() >= m_sendLimitMs)
                return JobEnd::Waiting;
            QThread::msleep(kPollMs);
        }
    }

    void cancelJob(int job) override
    {
        if (http_t *http = m_connection.http())
            cupsCancelJob2(http, nullptr, job, 0);
    }

    bool noAnswer() const override { return m_connection.noAnswer(); }

  private:
    static constexpr int kPollMs = 20;

    // The job's state as the scheduler has it; pending when it cannot be asked.
    ipp_jstate_t jobState(int job)
    {
        http_t *http = m_connection.http();
        if (!http)
            return IPP_JSTATE_PENDING;
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/jobs/%d", job);
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "job-state");
        // cupsDoRequest frees the request itself, so only the response is deleted below.
        ipp_t *response = cupsDoRequest(http, request, "/");
        ipp_attribute_t *attr =
            response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
        // A missing answer or attribute counts as pending, which keeps awaitJob() polling until
        // its own limits end the wait.
        ipp_jstate_t state = attr ? ipp_jstate_t(ippGetInteger(attr, 0)) : IPP_JSTATE_PENDING;
        if (!response && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            state = IPP_JSTATE_CANCELED; // gone from the queue and from its history
        ippDelete(response);
        return state;
    }

    CupsConnection m_connection;
    int m_sendLimitMs;
    // Read-only here and dereferenced by awaitJob() without a test, so it must not be null.
    std::shared_ptr<const std::atomic_bool> m_stopped;
};

} // namespace

std::unique_ptr<PrintSession> CupsPrintService::open()
{
    return std::make_unique<CupsSession>(m_timeout, m_sendLimitMs, m_stopped);
}
