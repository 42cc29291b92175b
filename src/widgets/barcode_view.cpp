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
    QPainter painter(this);
    drawCode128(painter, *m_symbol, rect(), code128UnitsPerModule(*m_symbol, width()));
}
