#pragma once

#include "label_painter.h"
#include "platform/printer_system.h"
#include "printer_language.h"

#include <optional>

// The label drawn as a printer's dots, for the printers the station speaks to itself: on
// the paper the queue names (its printable area kept), on a receipt printer's roll (576
// dots across for 80 mm, 384 for 58 mm, as long as the label), or at the label's own size.
struct LabelRaster {
    std::optional<LabelDots> dots; // nothing: the label does not fit readably
    std::optional<PlacedLabel> placed;
    QString describe; // what it was made on, for the log
};

inline constexpr double kLabelGapMillimetres = 2; // a die-cut roll's usual gap

LabelRaster rasterLabel(const LabelPage &page, PrinterLanguage language, int dpi,
                        const std::optional<PaperSize> &paper);
