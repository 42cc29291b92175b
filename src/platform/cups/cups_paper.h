#pragma once

#include "platform/printer_system.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

class CupsConnection;

// Paper on CUPS destinations: what a queue prints on by default, the sizes it offers,
// the user's defaults (lpoptions), and named sizes kept as destination instances
// "<printer>/<name>" whose media is a custom size.
namespace CupsPaper
{

using Paper = PaperSize;

// The paper a job on `device` comes out on when it sets none: the user's default for
// that destination (lpoptions) over the queue's own default. Nothing when neither names
// a size (a raw queue).
std::optional<Paper> defaultPaper(const QString &device);
std::optional<Paper> defaultPaper(const CupsConnection &connection, const QString &device);

// The sizes `device` offers (its own list, then its named sizes). Empty for a raw queue
// or a printer CUPS does not know.
QList<Paper> paperSizes(const QString &device);

// Makes `media` and the orientation the defaults of `device` for this user (as
// `lpoptions -p device -o media=… -o orientation-requested=…`). False with `error`.
bool setDefaultPaper(const QString &device, const QString &media, bool landscape, QString *error);

// The named size `formName` of `device` (letter case ignored): its position among the
// printer's named sizes counted from 1, and its size; 0 when there is none.
int FindPaperForm(const QString &device, const QString &formName, QSizeF *millimetres = nullptr);

// Adds the named size `formName` to `device`, `width` × `height` thousandths of a
// millimetre. False when it could not be stored; `errorCode` is then the system's error
// number (EACCES when the user may not write the options file), or 0 when the printer is
// not known.
bool AddPaperForm(const QString &device, int width, int height, const QString &formName,
                  int *errorCode);

// A size from CUPS's names: PWG ("iso_a4_210x297mm"), PPD ("A4", "Custom.80x40mm").
std::optional<QSizeF> sizeOfMedia(const QString &media);

} // namespace CupsPaper
