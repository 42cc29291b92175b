#pragma once

#include "label.h"
#include "platform/barcode/code128.h"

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

// The label laid out for one paint device at one placement, in twips from the corner of
// the printable area, in the label's own upright frame.
struct PlacedLabel {
    Label::Placement placement;
    Label::Layout layout;
    std::optional<QSizeF> logoSize;
    QRectF extent; // what the label covers
};

// The label at `placement`, centred on `printableWidth` (the logo on `paperWidth`), both
// across the label's own frame.
PlacedLabel placeLabel(QPaintDevice *device, const LabelPage &page, Label::Placement placement,
                       double printableWidth, double paperWidth);

// The first placement at which the whole label lies inside a printable area of
// `printable` twips on a paper `paperWidth` twips wide; nothing when it cannot fit
// readably.
std::optional<PlacedLabel> fitLabel(QPaintDevice *device, const LabelPage &page, QSizeF printable,
                                    double paperWidth);

// The label at its design size, as it is made when the paper is not known: its own width
// is the printable width.
PlacedLabel designLabel(QPaintDevice *device, const LabelPage &page);

// Draws a placed label with `painter`, whose origin is the printable area's top left
// corner; a turned label is drawn a quarter turn clockwise in an area `printableWidth`
// twips wide. Text in points, the bars as rectangles of whole device dots.
void drawLabel(QPainter &painter, const LabelPage &page, const PlacedLabel &label,
               double printableWidth);

// The design, upright, on a page whose printable width and paper width are given in twips.
void drawLabel(QPainter &painter, const LabelPage &page, double printableWidth, double paperWidth);
// The placed label's bars alone (its type and logo left out), as drawLabel draws them.
void drawBars(QPainter &painter, const LabelPage &page, const PlacedLabel &label,
              double printableWidth);

// The logo has the size the main window's picture box gives it: its pixels at the
// screen's 15 twips per pixel, whatever resolution the picture file states.
inline constexpr double kTwipsPerScreenPixel = 15;
QSizeF logoTwips(const QImage &logo);
