#pragma once

#include "platform/printer_system.h"

// Two installed printers, "Kasa" current, for tests of printer choice without CUPS.
class FakePrinters : public PrinterSystem
{
  public:
    QStringList names{QStringLiteral("Etiket-1"), QStringLiteral("Kasa")};
    QString current = QStringLiteral("Kasa");
    QStringList deviceNames() const override { return names; }
    QString currentDevice() const override { return current; }
    void makeCurrent(const QString &d) override { current = d; }
};
