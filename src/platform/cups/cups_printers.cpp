#include "cups_printers.h"

#include "cups_connection.h"
#include "cups_paper.h"
#include "cups_print_service.h"

#include <cups/cups.h>

namespace
{

QString defaultQueue()
{
    const CupsConnection connection;
    if (!connection.http())
        return {};
    cups_dest_t *dest = cupsGetNamedDest(connection.http(), nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

} // namespace

CupsPrinters::CupsPrinters() : m_current(defaultQueue()) {}

QStringList CupsPrinters::deviceNames() const
{
    const CupsConnection connection;
    return cupsQueueNames(connection);
}

QList<PaperSize> CupsPrinters::paperSizes(const QString &device) const
{
    return CupsPaper::paperSizes(device);
}

std::optional<PaperSize> CupsPrinters::defaultPaper(const QString &device) const
{
    return CupsPaper::defaultPaper(device);
}

bool CupsPrinters::setDefaultPaper(const QString &device, const QString &media, bool landscape,
                                   QString *error)
{
    return CupsPaper::setDefaultPaper(device, media, landscape, error);
}

int CupsPrinters::FindPaperForm(const QString &device, const QString &formName) const
{
    return CupsPaper::FindPaperForm(device, formName);
}

bool CupsPrinters::AddPaperForm(const QString &device, int width, int height,
                                const QString &formName, int *errorCode)
{
    return CupsPaper::AddPaperForm(device, width, height, formName, errorCode);
}
