#include "barcode_view.h"

#include <QPainter>

#include <algorithm>

namespace
{
constexpr int kQuietModules = 10;
}

BarcodeView::BarcodeView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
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
    // Whole pixels per module keep the bars' proportions exact.
    const int pixels = std::max(1, width() / (m_symbol->modules + 2 * kQuietModules));
    const int left = (width() - m_symbol->modules * pixels) / 2;
    for (const Code128Symbol::Bar &bar : m_symbol->bars)
        painter.fillRect(left + bar.start * pixels, 0, bar.width * pixels, height(), Qt::black);
}
