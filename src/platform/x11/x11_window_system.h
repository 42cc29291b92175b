#pragma once

#include "platform/window_system.h"

// The window system of an X server and its window manager (Xlib beside Qt's xcb
// platform). Where Qt draws on no X server (offscreen, a Wayland compositor) it keeps to
// what Qt's window flags do and asks nothing of a window manager.
class X11WindowSystem : public WindowSystem
{
  public:
    void SetTopmost(QWidget *window, bool on) override;
    void lockFrame(QWidget *window, std::function<bool()> stillLocked) override;
    void markAsPalette(QWidget *window) override;
    void tieToOwner(QWidget *window) override;
    bool reportsFrames() const override;
    QMargins frameOf(const QWidget *window) const override;
    std::optional<ScreenProbe> probeScreen() const override;
};
