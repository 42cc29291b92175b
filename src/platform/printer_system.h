#pragma once

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// A paper a printer takes, as its print system names it.
struct PaperSize {
    QString media;      // "iso_a4_210x297mm", "Custom.80x40mm"
    QSizeF millimetres; // width × length as it feeds
    bool landscape = false;
    // The edges the printer cannot print on, in millimetres, as the paper feeds (the top
    // is the edge that comes out first); none known is no margin.
    QMarginsF margins;
};

// The installed printers, the one that is current for the next print or setup, and
// their papers.
class PrinterSystem
{
  public:
    virtual ~PrinterSystem() = default;
    // Device names of the installed printers, in a stable order.
    virtual QStringList deviceNames() const = 0;
    // The current printer's device name; at first the system's default ("" when none).
    virtual QString currentDevice() const = 0;
    virtual void makeCurrent(const QString &deviceName) = 0;
    // At start: `deviceName` current where it is installed, else the system's default. A
    // print system that may be slow to answer does it beside the start.
    virtual void startWith(const QString &deviceName);

    // The papers `device` offers, its own and its named sizes; and the one it prints on
    // when a job names none (nothing when it names none itself).
    virtual QList<PaperSize> paperSizes(const QString &device) const = 0;
    virtual std::optional<PaperSize> defaultPaper(const QString &device) const = 0;
    // Makes a paper and orientation the defaults of `device` for this user.
    virtual bool setDefaultPaper(const QString &device, const QString &media, bool landscape,
                                 QString *error) = 0;
    // The named size `formName` of `device` (letter case ignored): its position among the
    // printer's named sizes from 1, or 0 when there is none.
    virtual int FindPaperForm(const QString &device, const QString &formName) const = 0;
    // Adds a named size of `width` × `height` thousandths of a millimetre to `device`.
    // False when it failed; `errorCode` is then the system's error number, 0 when the
    // printer cannot be found.
    virtual bool AddPaperForm(const QString &device, int width, int height, const QString &formName,
                              int *errorCode) = 0;
};

// Makes the first installed printer whose device name equals `name` exactly (letter case
// counts) current. False, with the current printer unchanged, for an empty name or when
// no installed printer has it.
bool SelectPrinterByName(PrinterSystem &printers, const QString &name);
