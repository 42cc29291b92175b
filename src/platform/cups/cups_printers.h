#pragma once

#include "platform/printer_system.h"

#include <mutex>
#include <thread>

// The printers of the CUPS scheduler, as Qt's print support lists them. With CUPS not
// running the list is empty and no printer is current.
class CupsPrinters : public PrinterSystem
{
  public:
    CupsPrinters();
    ~CupsPrinters() override; // waits for the start's question, bounded by its timeout
    QStringList deviceNames() const override;
    QString currentDevice() const override;
    void makeCurrent(const QString &deviceName) override;
    void startWith(const QString &deviceName) override;
    QList<PaperSize> paperSizes(const QString &device) const override;
    std::optional<PaperSize> defaultPaper(const QString &device) const override;
    bool setDefaultPaper(const QString &device, const QString &media, bool landscape,
                         QString *error) override;
    int FindPaperForm(const QString &device, const QString &formName) const override;
    bool AddPaperForm(const QString &device, int width, int height, const QString &formName,
                      int *errorCode) override;

  private:
    mutable std::mutex m_lock;
    QString m_current;
    bool m_chosen = false; // made current since the start: the start's answer gives way
    std::thread m_asking;
};
