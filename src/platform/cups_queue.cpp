/*
 * Purges a queue, reads its resolution and prints a file through libcups's default connection,
 * CUPS_HTTP_DEFAULT. The functions share no state of their own: each takes the queue name as UTF-8
 * and frees the job list or destination it fetched before returning.
 */
#include "cups_queue.h"

#include <QFile>

#include <cups/cups.h>

namespace CupsQueue
{

void PurgePrintQueue(const QString &deviceName)
{
    const QByteArray name = deviceName.toUtf8();
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), CUPS_JOBID_ALL, 0) == IPP_STATUS_OK)
        return;
    cups_job_t *jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    // Results are ignored, so one job that cannot be cancelled does not keep the rest from being
    // tried; a failed listing gives -1 and no rounds.
    for (int i = 0; i < count; ++i)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobs[i].id, 0);
    cupsFreeJobs(count, jobs);
}

int resolution(const QString &deviceName)
{
    const QByteArray name = deviceName.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return 0;
    int dpi = 0;
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t *attr =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        if (attr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int x = ippGetResolution(attr, 0, &y, &units);
            // A default of 80 dots per centimetre gives 203.2, returned as 203.
            dpi = units == IPP_RES_PER_CM ? qRound(x * 2.54) : x;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return dpi;
}

bool printFile(const QString &deviceName, const QString &path, const QString &title, QString *error)
{
    const QByteArray name = deviceName.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        if (error)
            *error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(path).constData(),
                       title.toUtf8().constData(), dest->num_options, dest->options);
    // Freed only after the print call, which reads its options.
    cupsFreeDests(1, dest);
    if (job == 0 && error)
        *error = QString::fromUtf8(cupsLastErrorString());
    // Job numbers start at 1; cupsPrintFile2 returns 0 on failure.
    return job != 0;
}

} // namespace CupsQueue
