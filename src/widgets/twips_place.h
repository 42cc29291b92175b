#pragma once

#include "common/twips.h"

#include <QRectF>
#include <QWidget>

// The windows are designed in twips; these place and measure widgets in them at the
// widget's logical DPI.
namespace TwipsPlace
{

inline int px(const QWidget *w, double twips)
{
    return Twips::toPixels(twips, w->logicalDpiX());
}

inline double twips(const QWidget *w, int pixels)
{
    return Twips::fromPixels(pixels, w->logicalDpiX());
}

inline void place(QWidget *w, const QRectF &twips)
{
    w->setGeometry(px(w, twips.x()), px(w, twips.y()), px(w, twips.width()), px(w, twips.height()));
}

} // namespace TwipsPlace
