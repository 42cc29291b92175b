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
    QList<PaperSize> paperSizes(const QString &device) const override;
    std::optional<PaperSize> defaultPaper(const QString &device) const override;
    bool setDefaultPaper(const QString &device, const QString &media, bool landscape,
                         QString *error) override;
    int FindPaperForm(const QString &device, const QString &formName) const override;
    bool AddPaperForm(const QString &device, int width, int height, const QString &formName,
                      int *errorCode) override;

  private:
    QString m_current;
};
