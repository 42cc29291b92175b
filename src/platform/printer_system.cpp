/*
 * Makes a printer current by exact name through the virtual PrinterSystem calls alone; startWith
 * ignores a failed match, leaving the current printer unchanged.
 */
#include "printer_system.h"

bool SelectPrinterByName(PrinterSystem &printers, const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QString &device : printers.deviceNames()) {
        if (device == name) {
            printers.makeCurrent(device);
            return true;
        }
    }
    return false;
}

void PrinterSystem::startWith(const QString &deviceName)
{
    SelectPrinterByName(*this, deviceName);
}
