#pragma once

#include <QString>
#include <QStringList>

// The installed printers and the one that is current for the next print or setup.
class PrinterSystem
{
  public:
    virtual ~PrinterSystem() = default;
    // Device names of the installed printers, in a stable order.
    virtual QStringList deviceNames() const = 0;
    // The current printer's device name; at first the system's default ("" when none).
    virtual QString currentDevice() const = 0;
    virtual void makeCurrent(const QString &deviceName) = 0;
};

// Makes the first installed printer whose device name equals `name` exactly (letter case
// counts) current. False, with the current printer unchanged, for an empty name or when
// no installed printer has it.
bool SelectPrinterByName(PrinterSystem &printers, const QString &name);
