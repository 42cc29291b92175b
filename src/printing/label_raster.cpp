/*
 * Draws a label into a white greyscale picture at the printer's dpi and turns that picture into
 * printer dots. Three cases decide the picture's size: a receipt roll, the queue's paper, or the
 * label's own extent. Each places the label with the same one-dot measuring picture and settles
 * the whole page and its printable part; the drawing at the end is common to all three. A label
 * that does not fit comes back early, with its description but no dots.
 */
#include "label_raster.h"

#include "languages/label_language.h"

#include "common/twips.h"

#include <QPainter>

#include <cmath>

namespace
{

constexpr int kReceiptDots80mm = 576, kReceiptDots58mm = 384;

QImage blank(QSize dots, int dpi)
{
    // At least one dot each way, since QPainter cannot paint on an empty image.
    QImage picture(dots.expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    // A new QImage holds undefined bytes; 255 is white, so whatever is not drawn on stays
    // unprinted.
    picture.fill(255);
    // QImage keeps its resolution per metre: 203 dpi becomes 7992.
    const int perMetre = qRound(dpi / 0.0254);
    picture.setDotsPerMeterX(perMetre);
    picture.setDotsPerMeterY(perMetre);
    return picture;
}

} // namespace

Sheet sheetFor(const PaperSize &paper, int dpi)
{
    QSizeF size = paper.millimetres;
    QMarginsF m = paper.margins;
    if (paper.landscape) { // turned a quarter counter-clockwise: the left edge comes first
        size.transpose();
        // The arguments run left, top, right, bottom. Margins of 1, 2, 3, 4 in that order become
        // 2, 3, 4, 1: the old right edge is now the top.
        m = QMarginsF(m.top(), m.right(), m.bottom(), m.left());
    }
    const auto dots = [dpi](double mm) { return Twips::millimetresToInches(mm) * dpi; };
    // The page is rounded to the nearest dot: 100 mm at 203 dpi is 799.2, so 799.
    const int width = static_cast<int>(std::floor(dots(size.width()) + 0.5));
    const int height = static_cast<int>(std::floor(dots(size.height()) + 0.5));
    // Inward to whole dots: nothing drawn may reach into an edge.
    const int left = static_cast<int>(std::ceil(dots(m.left()) - 0.01));
    // The 0.01 keeps a margin that is a whole number of dots, but computed a hair above it, from
    // costing one dot more.
    const int top = static_cast<int>(std::ceil(dots(m.top()) - 0.01));
    const int right = static_cast<int>(std::ceil(dots(m.right()) - 0.01));
    const int bottom = static_cast<int>(std::ceil(dots(m.bottom()) - 0.01));
    return {size, QRect(left, top, width - left - right, height - top - bottom),
            QSize(width, height)};
}

QSize ownSizeDots(const PlacedLabel &label, int dpi)
{
    // Rounded up, so a dot the label covers only in part is still on the page.
    const auto whole = [dpi](double twips) {
        return static_cast<int>(std::ceil(Twips::toDots(twips, dpi)));
    };
    return QSize(whole(label.extent.right()), whole(label.extent.bottom()));
}

LabelRaster rasterLabel(const LabelPage &page, const LabelLanguage &language, int dpi,
                        const std::optional<PaperSize> &paper)
{
    LabelRaster raster;
    QImage measure = blank(QSize(1, 1), dpi); // the type's measures at the printer's dpi
    QRect printable;
    QSize pageDots;
    double gap = kLabelGapMillimetres;
    if (language.printsOnReceiptRoll()) {
        // A receipt roll: across the head, as long as the label is.
        const int head =
            paper && paper->millimetres.width() <= 60 ? kReceiptDots58mm : kReceiptDots80mm;
        const double across = Twips::fromDots(head, dpi);
        raster.describe = QStringLiteral("a %1-dot receipt roll").arg(head);
        // The height offered is only a limit, four times the width; the page's real length follows
        // from the placed label.
        raster.placed = fitLabel(&measure, page, QSizeF(across, across * 4), across);
        if (!raster.placed)
            return raster;
        // Turned, the label's width runs along the roll.
        const QRectF &extent = raster.placed->extent;
        const double length = raster.placed->placement.turned ? extent.right() : extent.bottom();
        pageDots = QSize(head, int(std::ceil(Twips::toDots(length, dpi))));
        printable = QRect(QPoint(0, 0), pageDots);
        gap = 0;
    } else if (paper) {
        const Sheet sheet = sheetFor(*paper, dpi);
        pageDots = sheet.dots;
        printable = sheet.printable;
        raster.describe = QStringLiteral("%1 paper").arg(paper->media);
        raster.placed = fitLabel(&measure, page,
                                 QSizeF(Twips::fromDots(printable.width(), dpi),
                                        Twips::fromDots(printable.height(), dpi)),
                                 std::trunc(Twips::fromMillimetres(sheet.millimetres.width())));
        if (!raster.placed)
            return raster;
    } else {
        raster.placed = designLabel(&measure, page);
        pageDots = ownSizeDots(*raster.placed, dpi);
        printable = QRect(QPoint(0, 0), pageDots);
        raster.describe = QStringLiteral("the label's own size");
    }
    QImage picture = blank(pageDots, dpi);
    QPainter painter(&picture);
    // The picture is the whole page, so the label starts at the printable corner and the margins
    // stay white.
    painter.translate(printable.topLeft());
    drawLabel(painter, page, *raster.placed, Twips::fromDots(printable.width(), dpi));
    // Painting must be over before the picture's dots are read.
    painter.end();
    raster.dots = LabelDots::fromPicture(picture, dpi, gap);
    return raster;
}
