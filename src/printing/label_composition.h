#pragma once

#include "common/design.h"
#include "label.h"
#include "label_painter.h"

#include <QImage>
#include <QString>
#include <optional>

// What the printer object keeps from one label to the next: the barcode size last given
// (a size index the table does not have keeps it) and the font the printer starts with.
struct PrinterMemory {
    Label::BarcodeSize size = *Label::barcodeSize(0);
    QString font = Design::kArial;
};

// A label made from its inputs: the page to draw and the code its barcode must read as.
struct ComposedLabel {
    LabelPage page;
    QString code;
    std::optional<QImage> logo; // as loaded, for the main window's picture box
};

// The label of a press: the logo loaded (a missing file is no logo), the code made, the
// symbol encoded, at the size and in the font the printer keeps. Nothing when the label
// cannot be made (the log says why).
std::optional<ComposedLabel> composeLabel(const Label::Inputs &inputs, const QString &logoPath,
                                          int barcodeSizeIndex, PrinterMemory &printer);
