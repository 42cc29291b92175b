#pragma once

#include "platform/printer_system.h"

// The printers of the CUPS scheduler, as Qt's print support lists them. With CUPS not
// running the list is empty and no printer is current.
class CupsPrinters : public PrinterSystem
{
  public:
    CupsPrinters();
    QStringList deviceNames() const override;
    QString currentDevice() const override { return m_current; }
    void makeCurrent(const QString &deviceName) override { m_current = deviceName; }

  private:
    QString m_current;
};
