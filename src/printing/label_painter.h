#pragma once

#include "label.h"
#include "platform/code128.h"

#include <QImage>
#include <optional>

class QPainter;

// Everything drawn on one label page.
struct LabelPage {
    Label::Inputs inputs;
    Code128Symbol symbol;
    Label::BarcodeSize size;
    std::optional<QImage> logo;
    QString fontFamily;
};

// Draws the label with `painter` on its device, at the device's own resolution: text in
// points, the bars as rectangles of whole device dots. `printableWidth` and `paperWidth`
// are the page's, in twips.
void drawLabel(QPainter &painter, const LabelPage &page, double printableWidth, double paperWidth);

// The logo has the size the main window's picture box gives it: its pixels at the
// screen's 15 twips per pixel, whatever resolution the picture file states.
inline constexpr double kTwipsPerScreenPixel = 15;
QSizeF logoTwips(const QImage &logo);
