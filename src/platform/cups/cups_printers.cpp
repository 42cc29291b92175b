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

// Nothing is asked of the scheduler on the way to the first screen: a scheduler that takes
// the connection and never answers would hold the start for its timeout.
CupsPrinters::CupsPrinters() = default;

CupsPrinters::~CupsPrinters()
{
    if (m_asking.joinable())
        m_asking.join();
}

QString CupsPrinters::currentDevice() const
{
    const std::lock_guard<std::mutex> held(m_lock);
    return m_current;
}

void CupsPrinters::makeCurrent(const QString &deviceName)
{
    const std::lock_guard<std::mutex> held(m_lock);
    m_current = deviceName;
    m_chosen = true;
}

// The stored printer where the scheduler lists it, else its default queue, asked on a
// thread of its own; until it answers no printer is current, and a printer made current
// meanwhile (a label pressed for, a printer chosen) stays.
void CupsPrinters::startWith(const QString &deviceName)
{
    if (m_asking.joinable())
        return;
    m_asking = std::thread([this, deviceName] {
        const QStringList names = deviceNames();
        const QString found =
            !deviceName.isEmpty() && names.contains(deviceName) ? deviceName : defaultQueue();
        const std::lock_guard<std::mutex> held(m_lock);
        if (!m_chosen)
            m_current = found;
    });
}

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
