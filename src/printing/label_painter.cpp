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
        Design::useFreeFonts();
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font = Design::font(family, points, true);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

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
    double toTwips(double dots) const { return Twips::fromDots(dots, m_device->logicalDpiX()); }

  private:
    QPaintDevice *m_device;
    QString m_family;
};

} // namespace

QSizeF logoTwips(const QImage &logo)
{
    return QSizeF(logo.width(), logo.height()) * kTwipsPerScreenPixel;
}

void drawLabel(QPainter &painter, const LabelPage &page, double printableWidth, double paperWidth)
{
    QPaintDevice *device = painter.device();
    const double dpi = device->logicalDpiX();
    const auto dots = [dpi](double twips) { return Twips::toDots(twips, dpi); };
    const DeviceMeasure measure(device, page.fontFamily);

    const int perModule = Label::dotsPerModule(page.size, dpi);
    const QSizeF box = Label::barcodeBox(page.symbol.modules, perModule, dpi, page.size.heightMm);
    std::optional<QSizeF> logoSize;
    if (page.logo)
        logoSize = logoTwips(*page.logo);
    const Label::Layout l =
        Label::layout(page.inputs, printableWidth, paperWidth, logoSize, box, measure);

    if (page.logo && l.logoAt)
        painter.drawImage(QRectF(dots(l.logoAt->x()), dots(l.logoAt->y()), dots(logoSize->width()),
                                 dots(logoSize->height())),
                          *page.logo);

    painter.setPen(Qt::black);
    auto print = [&](const Label::PlacedText &t) {
        const QFont font = labelFont(page.fontFamily, t.points);
        painter.setFont(font);
        const double ascent = QFontMetricsF(font, device).ascent();
        painter.drawText(QPointF(dots(t.at.x()), dots(t.at.y()) + ascent), t.text);
    };
    for (const Label::PlacedText &line : l.lines)
        print(line);

    // The bars on whole device dots, centred in their box.
    const auto whole = [&dots](double twips) { return static_cast<int>(std::lround(dots(twips))); };
    drawCode128(painter, page.symbol,
                QRect(whole(l.barcode.x()), whole(l.barcode.y()), whole(l.barcode.width()),
                      whole(l.barcode.height())),
                perModule);

    print(l.dot);
}
