/*
 * Works out the geometry of a label without drawing it. The size index leads to a module width,
 * the module width to whole printer dots, and the dots to the symbol's box, which is then stacked
 * under the logo and text lines. Text is measured through the caller's TextMeasure, so the same
 * arithmetic serves whatever device measures it.
 */
#include "label.h"

#include "common/design.h"
#include "common/turkish_number.h"
#include "common/twips.h"
#include "platform/barcode/code128.h"

#include <algorithm>
#include <cmath>

namespace Label
{
namespace
{
// The symbol's picture box counts a design pixel as 16 twips across (15 down).
constexpr double kBoxTwipsPerPixelWide = 16.0;
} // namespace

std::optional<BarcodeSize> barcodeSize(int index)
{
    switch (index) {
    case 0:
        return BarcodeSize{0.4, 0.25, 10};
    case 1:
        return BarcodeSize{0.7, 0.33, 13};
    case 2:
        return BarcodeSize{1.5, 0.5, 20};
    default:
        return std::nullopt;
    }
}

int dotsPerModule(const BarcodeSize &size, double dpi)
{
    // At 203 dpi, 0.25 mm is 1.998 dots and gives 2, 0.33 mm is 2.64 and gives 3, and 0.5 mm is
    // 3.996 and gives 4.
    return std::max(2,
                    static_cast<int>(std::lround(Twips::millimetresToInches(size.moduleMm) * dpi)));
}

QSizeF barcodeBox(int modules, int dots, double dpi, double heightMm)
{
    const double widthTwips = Twips::fromDots((modules + 2 * kCode128QuietModules) * dots, dpi);
    const double heightTwips = Twips::fromMillimetres(heightMm);
    // The width rounds up, so the box is never narrower than the symbol with both quiet zones:
    // 2001 twips take 126 pixels, or 2016 twips. The height goes to the nearest pixel: 10 mm is
    // 567 twips, 37.8 pixels, so 38 and 570 twips.
    const double widthPixels = std::ceil(widthTwips / kBoxTwipsPerPixelWide);
    const double heightPixels = std::round(heightTwips / Twips::kPerDesignPixel);
    return {kBoxTwipsPerPixelWide * widthPixels, Twips::kPerDesignPixel * heightPixels};
}

QString fontName(const QString &printerFont)
{
    return printerFont == Design::kArial ? Design::kCourierNewTur : printerFont;
}

Layout layout(const Inputs &in, double printableWidth, double paperWidth,
              std::optional<QSizeF> logoSize, QSizeF box, const TextMeasure &measure, double scale)
{
    Layout l;
    double y = 0;
    if (logoSize) {
        l.logoAt = QPointF((std::trunc(paperWidth) - logoSize->width()) / 2, 0);
        y = logoSize->height();
    }
    const std::pair<QString, double> lines[3] = {
        {QStringLiteral("SS=") + in.salesperson, 10 * scale},
        {in.quantity + QStringLiteral(" Mt"), 16 * scale},
        {in.item, 10 * scale}};
    for (const auto &[text, points] : lines) {
        l.lines.push_back(
            {text, points, QPointF((printableWidth - measure.width(text, points)) / 2, y)});
        y += measure.lineHeight(points);
    }
    // The box is lifted 60 twips (at scale 1) into the item line's height. The dot below counts
    // from the unlifted y, so it starts that much under the box.
    l.barcode = QRectF(QPointF((printableWidth - box.width()) / 2, y - 60 * scale), box);
    l.dot = {QStringLiteral("."), 10 * scale, QPointF(l.barcode.x(), y + box.height())};
    return l;
}

QRectF extent(const Layout &l, std::optional<QSizeF> logoSize, const TextMeasure &measure)
{
    QRectF covered = l.barcode;
    const auto add = [&](const PlacedText &t) {
        covered |=
            QRectF(t.at, QSizeF(measure.width(t.text, t.points), measure.lineHeight(t.points)));
    };
    for (const PlacedText &line : l.lines)
        add(line);
    add(l.dot);
    if (l.logoAt && logoSize)
        covered |= QRectF(*l.logoAt, *logoSize);
    return covered;
}

std::vector<Placement> placementsToTry(int designDots)
{
    // Below 0.6 the item's name is under 6 pt, too small to read at the counter.
    constexpr int kSteps = 8; // 1, 0.95 … 0.6
    // For 3 design dots the order is full size at 3 dots upright, then turned, the same at 2 dots,
    // and only then 0.95 at 3 dots. Fewer than 2 design dots give an empty list.
    std::vector<Placement> order;
    for (int step = 0; step <= kSteps; ++step)
        for (int dots = designDots; dots >= 2; --dots)
            for (const bool turned : {false, true})
                order.push_back({turned, 1 - 0.05 * step, dots});
    return order;
}

} // namespace Label
