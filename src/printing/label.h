#pragma once

#include "sale/label_inputs.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// One label: what it says, and where each part goes on the page, in twips from the top
// left corner of the printable area.
namespace Label
{

// The three barcode sizes (BarZum 0, 1, 2): the size value of each, and the narrowest
// bar's width and the bars' height it stands for. Nothing for any other index.
struct BarcodeSize {
    double value;    // 0.4, 0.7, 1.5
    double moduleMm; // narrowest bar, before rounding to whole printer dots
    double heightMm;
};
std::optional<BarcodeSize> barcodeSize(int index);

// Printer dots per module at `dpi`: the size's width rounded to whole dots, at least 2,
// so that every bar is a whole number of dots.
int dotsPerModule(const BarcodeSize &size, double dpi);

// The box the layout places the symbol in: 16 twips wide and 15 high per pixel of the
// symbol's screen picture (15 twips to the pixel).
QSizeF barcodeBox(int modules, int dots, double dpi, double heightMm);

// The printer font of the label: "Arial" gives way to "Courier New Tur"; any other stays.
QString fontName(const QString &printerFont);

// Measures text on the page, in twips.
class TextMeasure
{
  public:
    virtual ~TextMeasure() = default;
    virtual double width(const QString &text, double points) const = 0;
    virtual double lineHeight(double points) const = 0;
};

struct PlacedText {
    QString text;
    double points;
    QPointF at; // top-left corner
};

struct Layout {
    std::optional<QPointF> logoAt;
    std::vector<PlacedText> lines; // salesperson, quantity, item
    QRectF barcode;                // the symbol's box
    PlacedText dot;                // the closing "."
};

// Lays out the label from the top down, its type sizes and the barcode's lift times
// `scale` (1 is the design). Positions are not rounded; a line wider than the page starts
// left of it.
Layout layout(const Inputs &in, double printableWidth, double paperWidth,
              std::optional<QSizeF> logoSize, QSizeF box, const TextMeasure &measure,
              double scale = 1);

// The box everything drawn covers (logo, lines, the barcode with its quiet zones, the
// closing dot), from the corner of the printable area.
QRectF extent(const Layout &l, std::optional<QSizeF> logoSize, const TextMeasure &measure);

// How the label goes on the paper: upright, or a quarter turn (its top along the
// paper's right edge, for labels narrower than the design), and how far it is shrunk.
struct Placement {
    bool turned = false;
    double scale = 1;      // type, logo and bar height; 1 is the design
    int dotsPerModule = 0; // whole printer dots per barcode module
};

// The placements to try on a paper, best first: the design upright, then turned; then
// ever smaller type and bars, and fewer dots per module, down to the smallest that
// still reads (`designDots` is the design's dots per module).
std::vector<Placement> placementsToTry(int designDots);

} // namespace Label
