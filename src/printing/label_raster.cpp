#include "label_raster.h"

#include "common/twips.h"

#include <QPainter>

#include <cmath>

namespace
{

constexpr int kReceiptDots80mm = 576, kReceiptDots58mm = 384;

int wholeDots(double millimetres, int dpi)
{
    return static_cast<int>(std::floor(Twips::millimetresToInches(millimetres) * dpi + 0.5));
}

// Inward to whole dots: nothing drawn may reach into an edge.
int marginDots(double millimetres, int dpi)
{
    return static_cast<int>(std::ceil(Twips::millimetresToInches(millimetres) * dpi - 0.01));
}

QImage blank(QSize dots, int dpi)
{
    QImage picture(dots.expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    picture.fill(255);
    const int perMetre = qRound(dpi / 0.0254);
    picture.setDotsPerMeterX(perMetre);
    picture.setDotsPerMeterY(perMetre);
    return picture;
}

} // namespace

LabelRaster rasterLabel(const LabelPage &page, PrinterLanguage language, int dpi,
                        const std::optional<PaperSize> &paper)
{
    LabelRaster raster;
    QImage measure = blank(QSize(1, 1), dpi); // the type's measures at the printer's dpi
    QRect printable;
    QSize pageDots;
    double gap = kLabelGapMillimetres;
    if (language == PrinterLanguage::EscPos) {
        // A receipt roll: across the head, as long as the label is.
        const int head =
            paper && paper->millimetres.width() <= 60 ? kReceiptDots58mm : kReceiptDots80mm;
        const double across = Twips::fromDots(head, dpi);
        raster.placed = fitLabel(&measure, page, QSizeF(across, across * 4), across);
        if (!raster.placed)
            return raster;
        pageDots = QSize(head, int(std::ceil(Twips::toDots(raster.placed->extent.bottom(), dpi))));
        printable = QRect(QPoint(0, 0), pageDots);
        gap = 0;
        raster.describe = QStringLiteral("a %1-dot receipt roll").arg(head);
    } else if (paper) {
        QSizeF size = paper->millimetres;
        QMarginsF m = paper->margins;
        if (paper->landscape) {
            size.transpose();
            m = QMarginsF(m.top(), m.right(), m.bottom(), m.left());
        }
        pageDots = QSize(wholeDots(size.width(), dpi), wholeDots(size.height(), dpi));
        printable = QRect(QPoint(marginDots(m.left(), dpi), marginDots(m.top(), dpi)),
                          QPoint(pageDots.width() - marginDots(m.right(), dpi) - 1,
                                 pageDots.height() - marginDots(m.bottom(), dpi) - 1));
        raster.placed = fitLabel(&measure, page,
                                 QSizeF(Twips::fromDots(printable.width(), dpi),
                                        Twips::fromDots(printable.height(), dpi)),
                                 std::trunc(Twips::fromMillimetres(size.width())));
        if (!raster.placed)
            return raster;
        raster.describe = QStringLiteral("%1 paper").arg(paper->media);
    } else {
        raster.placed = designLabel(&measure, page);
        const QRectF extent = raster.placed->extent;
        pageDots = QSize(int(std::ceil(Twips::toDots(extent.right(), dpi))),
                         int(std::ceil(Twips::toDots(extent.bottom(), dpi))));
        printable = QRect(QPoint(0, 0), pageDots);
        raster.describe = QStringLiteral("the label's own size");
    }
    QImage picture = blank(pageDots, dpi);
    QPainter painter(&picture);
    painter.translate(printable.topLeft());
    drawLabel(painter, page, *raster.placed, Twips::fromDots(printable.width(), dpi));
    painter.end();
    raster.dots = LabelDots::fromPicture(picture, dpi, gap);
    return raster;
}
