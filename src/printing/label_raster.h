#pragma once

#include "label_dots.h"
#include "label_painter.h"
#include "platform/printer_system.h"

#include <optional>

// The page as the printer prints it: the paper's size and orientation (the user's
// default over the queue's), and the area inside the edges it cannot print on, in whole
// dots from the page's corner.
struct Sheet {
    QSizeF millimetres;
    QRect printable; // dots
    QSize dots;      // the whole page
};
Sheet sheetFor(const PaperSize &paper, int dpi);

// What a label made at its own size covers, in whole dots from its corner.
QSize ownSizeDots(const PlacedLabel &label, int dpi);

// The label drawn as a printer's dots, for the printers the station speaks to itself: on
// the paper the queue names (its printable area kept), on a receipt printer's roll (576
// dots across for 80 mm, 384 for 58 mm, as long as the label), or at the label's own size.
struct LabelRaster {
    std::optional<LabelDots> dots; // nothing: the label does not fit readably
    std::optional<PlacedLabel> placed;
    QString describe; // what it was made on, for the log
};

inline constexpr double kLabelGapMillimetres = 2; // a die-cut roll's usual gap

class LabelLanguage;

LabelRaster rasterLabel(const LabelPage &page, const LabelLanguage &language, int dpi,
                        const std::optional<PaperSize> &paper);
