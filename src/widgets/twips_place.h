#pragma once

#include "common/design.h"
#include "common/twips.h"
#include "common/window_adjust.h"

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QScreen>
#include <QWidget>

// The windows are designed in twips; these place and measure widgets in them at the
// widget's logical DPI.
namespace TwipsPlace
{

// The one place where the design's twips become the screen's pixels, at the design's
// scale for this screen (Design::scale()).
inline int px(const QWidget *w, double twips)
{
    return Twips::toPixels(twips * Design::scale(), w->logicalDpiX());
}

inline double twips(const QWidget *w, int pixels)
{
    return Twips::fromPixels(pixels, w->logicalDpiX()) / Design::scale();
}

inline void place(QWidget *w, const QRectF &twips)
{
    w->setGeometry(px(w, twips.x()), px(w, twips.y()), px(w, twips.width()), px(w, twips.height()));
}

// A window's place and size on the screen, in twips.
inline TwipsGeometry geometry(const QWidget *w)
{
    return {twips(w, w->x()), twips(w, w->y()), twips(w, w->width()), twips(w, w->height())};
}

// Moves and sizes a window; one the operator may not resize keeps a fixed size.
inline void setGeometry(QWidget *w, const TwipsGeometry &g)
{
    w->move(px(w, g.left), px(w, g.top));
    const QSize size(px(w, g.width), px(w, g.height));
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(size);
    else
        w->resize(size);
}

// The screen a window is on, in pixels; a counter screen's size while it has none yet.
inline QRect screenArea(const QWidget *w)
{
    const QScreen *s = w->screen();
    return s ? s->geometry() : QRect(0, 0, 1366, 768);
}

// The main window's adjusting keys (Ctrl+arrow moves, Alt+arrow resizes while the layout
// is unlocked), kept within the screen's width. True when the window moved or changed size.
inline bool adjustWithKeys(QWidget *w, int key, Qt::KeyboardModifiers modifiers, bool unlocked)
{
    const std::optional<TwipsGeometry> next =
        adjustWindow(geometry(w), key, modifiers, twips(w, screenArea(w).width()), unlocked);
    if (next)
        setGeometry(w, *next);
    return next.has_value();
}

// A plain background of one colour behind the window's controls.
inline void paintBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace TwipsPlace
