/*
 * Passes each call of the window-system interface on to the X11 namespace's function for it, and
 * adds no state: what must be remembered, such as the geometry a locked window is held to, lives
 * behind those functions.
 */
#include "x11_window_system.h"

#include "screen_probe.h"
#include "window_band.h"

void X11WindowSystem::SetTopmost(QWidget *window, bool on)
{
    X11::SetTopmost(window, on);
}

void X11WindowSystem::lockFrame(QWidget *window, std::function<bool()> stillLocked)
{
    X11::lockWindowFrame(window, std::move(stillLocked));
}

void X11WindowSystem::markAsPalette(QWidget *window)
{
    X11::markAsPalette(window);
}

void X11WindowSystem::tieToOwner(QWidget *window)
{
    X11::tieToOwner(window);
}

bool X11WindowSystem::reportsFrames() const
{
    return X11::windowManagerReportsFrames();
}

QMargins X11WindowSystem::frameOf(const QWidget *window) const
{
    return X11::windowManagerFrame(window);
}

std::optional<ScreenProbe> X11WindowSystem::probeScreen() const
{
    return X11::probeScreen();
}
