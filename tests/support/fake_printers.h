/*
 * Keeps the printer list and the current printer in public members that a test can set and read
 * back. Making a printer current stores the name without checking it against the list.
 */
#pragma once

#include "platform/printer_system.h"

// Two installed printers, "Kasa" current, without papers: for tests of the printer
// choice's logic without CUPS.
class FakePrinters : public PrinterSystem
{
  public:
    QStringList names{QStringLiteral("Etiket-1"), QStringLiteral("Kasa")};
    QString current = QStringLiteral("Kasa");
    QStringList deviceNames() const override { return names; }
    QString currentDevice() const override { return current; }
    void makeCurrent(const QString &d) override { current = d; }
    QList<PaperSize> paperSizes(const QString &) const override { return {}; }
    // The empty braces make an empty optional: no default paper, in line with the empty paper
    // list.
    std::optional<PaperSize> defaultPaper(const QString &) const override { return {}; }
    bool setDefaultPaper(const QString &, const QString &, bool, QString *) override
    {
        return false;
    }
    int FindPaperForm(const QString &, const QString &) const override { return 0; }
    bool AddPaperForm(const QString &, int, int, const QString &, int *) override { return false; }
};
