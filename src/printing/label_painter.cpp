/*
 * Lays a label out in twips and draws it in the dots of a paint device. placeLabel() builds one
 * placement from the device's font metrics; fitLabel() tries several until one lies inside the
 * area, and designLabel() gives the label its own width. Their result goes to drawLabel() or
 * drawBars(), which convert it to dots, turn it if need be and paint it. Layout and drawing have
 * to use the same logical resolution, font family and printable width, or the label lands
 * elsewhere than it was measured.
 */
#include "label_painter.h"

#include "common/design.h"
#include "common/twips.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace
{

QFont labelFont(const QString &family, double points)
{
    // A label can be drawn without the windows (tests, benchmarks): make sure the design's
    // label font has its free twin.
    static const bool substituted = [] {
        // Runs once in the process, at the first font asked for; the initialisation of a local
        // static is thread-safe, so two threads cannot both run it.
        Design::useFreeFonts();
        return true;
    }();
    Q_UNUSED(substituted);
    // Paper is not the screen: the label's type keeps its size whatever the screen's scale.
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Gives the layout its text sizes in twips, as the device would draw them. It keeps only a pointer
// to the device, which must outlive it.
class DeviceMeasure : public Label::TextMeasure
{
  public:
    DeviceMeasure(QPaintDevice *device, QString family)
        : m_device(device), m_family(std::move(family))
    {
    }
    double width(const QString &text, double points) const override
    {
        return toTwips(
            QFontMetricsF(labelFont(m_family, points), m_device).horizontalAdvance(text));
    }
    double lineHeight(double points) const override
    {
        return toTwips(QFontMetricsF(labelFont(m_family, points), m_device).height());
    }
    // Heights are converted with the horizontal resolution too, so the device's dots are taken as
    // square. At 203 dpi, 203 dots are an inch, 1440 twips.
    double toTwips(double dots) const { return Twips::fromDots(dots, m_device->logicalDpiX()); }

  private:
    QPaintDevice *m_device;
    QString m_family;
};

} // namespace

QSizeF logoTwips(const QImage &logo)
{
    // A logo of 100 x 40 pixels becomes 1500 x 600 twips.
    return QSizeF(logo.width(), logo.height()) * kTwipsPerScreenPixel;
}

PlacedLabel placeLabel(QPaintDevice *device, const LabelPage &page, Label::Placement placement,
                       double printableWidth, double paperWidth)
{
    const double dpi = device->logicalDpiX();
    const DeviceMeasure measure(device, page.fontFamily);
    // A placement that names no module width gets the design's, worked out for this device's
    // resolution.
    if (placement.dotsPerModule <= 0)
        placement.dotsPerModule = Label::dotsPerModule(page.size, dpi);
    // Only the height of the bars follows the scale. Their width comes from whole dots per module,
    // so smaller type does not by itself make the bars narrower.
    const QSizeF box = Label::barcodeBox(page.symbol.modules, placement.dotsPerModule, dpi,
                                         page.size.heightMm * placement.scale);
    PlacedLabel placed;
    placed.placement = placement;
    if (page.logo)
        placed.logoSize = logoTwips(*page.logo) * placement.scale;
    placed.layout = Label::layout(page.inputs, printableWidth, paperWidth, placed.logoSize, box,
                                  measure, placement.scale);
    placed.extent = Label::extent(placed.layout, placed.logoSize, measure);
    return placed;
}

std::optional<PlacedLabel> fitLabel(QPaintDevice *device, const LabelPage &page, QSizeF printable,
                                    double paperWidth)
{
    const int designDots = Label::dotsPerModule(page.size, device->logicalDpiX());
    // A twip of slack: the area is whole dots, the layout's positions are not.
    const auto inside = [](const QRectF &extent, QSizeF area) {
        return extent.left() >= -1 && extent.top() >= -1 && extent.right() <= area.width() + 1 &&
               extent.bottom() <= area.height() + 1;
    };
    // The first placement that fits is taken, so the order of this list is the order of
    // preference.
    for (const Label::Placement &placement : Label::placementsToTry(designDots)) {
        // Turned, the label's width runs along the paper's length.
        const QSizeF area = placement.turned ? printable.transposed() : printable;
        // What the logo is centred on. Turned, that is the printable length, as the paper's own
        // length is not passed in: a printable area of 1000 x 2000 twips becomes an area of 2000 x
        // 1000, with 2000 across.
        const double across = placement.turned ? printable.height() : paperWidth;
        PlacedLabel placed = placeLabel(device, page, placement, area.width(), across);
        if (inside(placed.extent, area))
            return placed;
    }
    return std::nullopt;
}

PlacedLabel designLabel(QPaintDevice *device, const LabelPage &page)
{
    // Laid out once on no width to find its widest part, then centred on that.
    const PlacedLabel probe = placeLabel(device, page, {}, 0, 0);
    // Only the width is kept from the probe; its positions, centred on nothing, are dropped.
    const double width = probe.extent.width();
    return placeLabel(device, page, {}, width, width);
}

namespace
{

// Turned a quarter where the placement says so, on whole dots, so that every bar stays
// on the printer's grid.
void turnAsPlaced(QPainter &painter, const PlacedLabel &label, double printableWidth, double dpi)
{
    if (!label.placement.turned)
        return;
    // The origin moves to the area's right edge before the turn, because after it the label's y
    // runs leftwards from there and its x runs down. In an area 800 dots wide, the label's point
    // (10, 20) lands at (780, 10).
    painter.translate(std::lround(Twips::toDots(printableWidth, dpi)), 0);
    painter.rotate(90);
}

// The bars on whole device dots, centred in their box.
void drawPlacedBars(QPainter &painter, const LabelPage &page, const PlacedLabel &label, double dpi)
{
    const Label::Layout &l = label.layout;
    // Rounds to the nearest dot: 100 twips at 203 dpi are 14.1 dots, so 14.
    const auto whole = [dpi](double twips) {
        return static_cast<int>(std::lround(Twips::toDots(twips, dpi)));
    };
    drawCode128(painter, page.symbol,
                QRect(whole(l.barcode.x()), whole(l.barcode.y()), whole(l.barcode.width()),
                      whole(l.barcode.height())),
                label.placement.dotsPerModule);
}

} // namespace

void drawBars(QPainter &painter, const LabelPage &page, const PlacedLabel &label,
              double printableWidth)
{
    // The device's resolution, not the painter's scale: a caller may scale the painter and the
    // label still keeps the coordinates it was laid out in.
    const double dpi = painter.device()->logicalDpiX();
    painter.save();
    turnAsPlaced(painter, label, printableWidth, dpi);
    drawPlacedBars(painter, page, label, dpi);
    painter.restore();
}

void drawLabel(QPainter &painter, const LabelPage &page, const PlacedLabel &label,
               double printableWidth)
{
    QPaintDevice *device = painter.device();
    const double dpi = device->logicalDpiX();
    const auto dots = [dpi](double twips) { return Twips::toDots(twips, dpi); };
    const Label::Layout &l = label.layout;

    painter.save();
    turnAsPlaced(painter, label, printableWidth, dpi);
    // placeLabel() sets logoSize only when the page has a logo, so `label` must have been placed
    // from this same page for *page.logo to be there.
    if (label.logoSize && l.logoAt)
        painter.drawImage(QRectF(dots(l.logoAt->x()), dots(l.logoAt->y()),
                                 dots(label.logoSize->width()), dots(label.logoSize->height())),
                          *page.logo);

    painter.setPen(Qt::black);
    auto print = [&](const Label::PlacedText &t) {
        const QFont font = labelFont(page.fontFamily, t.points);
        painter.setFont(font);
        // drawText() wants the baseline, while the layout gives the top of the line. With the top
        // at dot 100 and an ascent of 30, the baseline is at 130.
        const double ascent = QFontMetricsF(font, device).ascent();
        painter.drawText(QPointF(dots(t.at.x()), dots(t.at.y()) + ascent), t.text);
    };
    for (const Label::PlacedText &line : l.lines)
        print(line);

    drawPlacedBars(painter, page, label, dpi);

    // The dot is kept apart from the lines and has to be printed by itself.
    print(l.dot);
    painter.restore();
}

void drawLabel(QPainter &painter, const LabelPage &page, double printableWidth, double paperWidth)
{
    // Placed anew at each call on the painter's own device, so that measuring and drawing share
    // one resolution.
    drawLabel(painter, page, placeLabel(painter.device(), page, {}, printableWidth, paperWidth),
              printableWidth);
}
