#pragma once

#include "widgets/design_scale.h"

#include <QColor>
#include <QPalette>
#include <QScreen>
#include <QWidget>

// What the windows share beside their scale (DesignScale): the screen they stand on, the
// adjusting keys, a plain background.
namespace TwipsPlace
{

// The screen a window is on, in pixels; a counter screen's size while it has none yet.
inline QRect screenArea(const QWidget *w)
{
    const QScreen *s = w->screen();
    return s ? s->geometry() : QRect(0, 0, 1366, 768);
}

// The main window's adjusting keys (Ctrl+arrow moves, Alt+arrow resizes while the layout
// is unlocked), kept within the screen's width. True when the window moved or changed size.
inline bool adjustWithKeys(QWidget *w, const DesignScale &scale, int key,
                           Qt::KeyboardModifiers modifiers, bool unlocked)
{
    const std::optional<TwipsGeometry> next = adjustWindow(
        scale.geometry(w), key, modifiers, scale.twips(w, screenArea(w).width()), unlocked);
    if (next)
        scale.setGeometry(w, *next);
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
