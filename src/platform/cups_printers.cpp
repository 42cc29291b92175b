#include "cups_printers.h"

#include <QPrinterInfo>

#include <algorithm>

CupsPrinters::CupsPrinters() : m_current(QPrinterInfo::defaultPrinterName()) {}

QStringList CupsPrinters::deviceNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    std::sort(names.begin(), names.end()); // the scheduler's order is by name; keep it so
    return names;
}
