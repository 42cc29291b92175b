#pragma once

#include "platform/window_system.h"

#include <QStringList>
#include <QWidget>

// A window system that a test sets up and reads back: what the windows asked of it, in
// order ("palette MiktarFrm", "shown MiktarFrm" …), the frames it says it put round them,
// and the screen it says it has. No X server is needed.
class FakeWindowSystem : public WindowSystem
{
  public:
    QStringList asked;
    bool framesReported = true;
    QMargins frame{6, 27, 6, 6};
    std::optional<ScreenProbe> screen;

    void SetTopmost(QWidget *window, bool on) override
    {
        note(on ? "topmost" : "not topmost", window);
    }
    void lockFrame(QWidget *window, std::function<bool()>) override { note("locked", window); }
    void markAsPalette(QWidget *window) override
    {
        // Typed before it is mapped, or a window manager places it itself.
        note(window->isVisible() ? "palette while shown" : "palette", window);
    }
    void tieToOwner(QWidget *window) override
    {
        note(window->isVisible() ? "tied" : "tied while hidden", window);
    }
    bool reportsFrames() const override { return framesReported; }
    QMargins frameOf(const QWidget *) const override { return frame; }
    std::optional<ScreenProbe> probeScreen() const override { return screen; }

  private:
    void note(const char *what, const QWidget *window)
    {
        asked << QString::fromLatin1(what) + QLatin1Char(' ') + window->objectName();
    }
};
