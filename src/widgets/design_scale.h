#pragma once

#include "common/design.h"
#include "common/twips.h"
#include "common/window_adjust.h"

#include <QFont>
#include <QRectF>
#include <QWidget>

// How large the design is drawn on this screen beyond what the toolkit scales on its own
// (1 unless the screen is smaller than the design): decided once at start and handed to
// every window, which turns its twips into pixels and its fonts into points here alone.
class DesignScale
{
  public:
    constexpr DesignScale() = default;
    explicit constexpr DesignScale(double factor) : m_factor(factor) {}

    double factor() const { return m_factor; }

    // A design length in twips as the widget's pixels, and back.
    int px(const QWidget *w, double twips) const
    {
        return Twips::toPixels(twips * m_factor, w->logicalDpiX());
    }
    double twips(const QWidget *w, int pixels) const
    {
        return Twips::fromPixels(pixels, w->logicalDpiX()) / m_factor;
    }

    // A design size in points, and the design's font at it.
    double points(double designPoints) const { return designPoints * m_factor; }
    QFont font(const QString &family, double designPoints, bool bold = false) const
    {
        QFont f(family);
        f.setPointSizeF(points(designPoints));
        f.setBold(bold);
        return f;
    }

    void place(QWidget *w, const QRectF &twips) const
    {
        w->setGeometry(px(w, twips.x()), px(w, twips.y()), px(w, twips.width()),
                       px(w, twips.height()));
    }

    // A window's place and size on the screen, in twips.
    TwipsGeometry geometry(const QWidget *w) const
    {
        return {twips(w, w->x()), twips(w, w->y()), twips(w, w->width()), twips(w, w->height())};
    }

    // Moves and sizes a window; one the operator may not resize keeps a fixed size.
    void setGeometry(QWidget *w, const TwipsGeometry &g) const
    {
        w->move(px(w, g.left), px(w, g.top));
        const QSize size(px(w, g.width), px(w, g.height));
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(size);
        else
            w->resize(size);
    }

  private:
    double m_factor = 1.0;
};
