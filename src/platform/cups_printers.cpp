/*
 * Lists printers through Qt's print support and passes the paper methods straight on to CupsPaper.
 * The current device is only a name in m_current, set at construction and replaced by
 * makeCurrent(); the paper methods ignore it and work on the device they are given.
 */
#include "cups_printers.h"

#include "cups_paper.h"

#include <QPrinterInfo>

#include <algorithm>

// Read once: a later change of the system's default printer is not followed.
CupsPrinters::CupsPrinters() : m_current(QPrinterInfo::defaultPrinterName()) {}

QStringList CupsPrinters::deviceNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    std::sort(names.begin(), names.end()); // the scheduler's order is by name; keep it so
    return names;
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
