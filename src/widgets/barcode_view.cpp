#include "barcode_view.h"

#include "twips_place.h"

#include <QPainter>

BarcodeView::BarcodeView(QWidget *parent) : QWidget(parent)
{
    TwipsPlace::paintBackground(this, Qt::white);
}

void BarcodeView::setData(const QString &data)
{
    m_data = data;
    m_symbol = encodeCode128(data);
    update();
}

void BarcodeView::paintEvent(QPaintEvent *)
{
    if (!m_symbol)
        return;
    // In the screen's own pixels: a design drawn at a fractional scale would otherwise give
    // modules of one pixel and of two, which no scanner reads.
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    const QRect box(QPoint(0, 0), (QSizeF(size()) * ratio).toSize());
    drawCode128(painter, *m_symbol, box, code128UnitsPerModule(*m_symbol, box.width()));
}
