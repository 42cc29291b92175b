#include "window_band.h"

#include <QWidget>

void SetTopmost(QWidget *window, bool on)
{
    if (!window)
        return;
    const QRect geometry = window->geometry();
    const bool wasVisible = window->isVisible();
    const bool noActivation = window->testAttribute(Qt::WA_ShowWithoutActivating);
    // Changing the flags takes the window off the screen; it comes back where it stood.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !wasVisible || noActivation);
    window->setGeometry(geometry);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivation);
}

void lockWindowFrame(QWidget *window)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    window->setFixedSize(window->size());
    if (visible)
        window->show();
}
