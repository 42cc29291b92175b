#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// What the desktop gives the station before any window of it exists: the primary
// screen's work area (less panels and docks), the frame the window manager puts around a
// window, the screen's physical size and the scale the toolkit will apply on its own.
struct ScreenProbe {
    QRect workArea;     // device pixels
    QMargins frame;     // device pixels; zero without a window manager
    QSize millimetres;  // the screen's physical size as the desktop reports it
    QSize screenPixels; // the whole screen
    double toolkitScale = 1.0;
};

// The desktop's window system, as the station's windows need it: one interface, a folder
// per backend (x11/ for an X server and its window manager; the tests keep a fake). The
// program picks the backend once, at start, and hands it to the windows.
class WindowSystem
{
  public:
    virtual ~WindowSystem() = default;

    // Puts a window into the always-on-top band (on) or back into the ordinary band,
    // without moving or resizing it and without taking the focus; a hidden window is
    // shown.
    virtual void SetTopmost(QWidget *window, bool on) = 0;
    // Locks a window against the operator while `stillLocked` says so (empty: for good):
    // no minimise or maximise, a fixed size, no move or resize from outside the station;
    // the station's own moves and resizes still hold.
    virtual void lockFrame(QWidget *window, std::function<bool()> stillLocked) = 0;
    // A pad's just made native window typed as a palette of the main window (not yet
    // tied to it), before its first showing, so that it is mapped where the station put
    // it.
    virtual void markAsPalette(QWidget *window) = 0;
    // A palette, once on the screen where it was put, tied to the main window: the main
    // window's dialogs and messages stay above it.
    virtual void tieToOwner(QWidget *window) = 0;
    // Whether the window manager says how big its frames are; and the frame it put around
    // a shown window (nothing for a window not yet framed).
    virtual bool reportsFrames() const = 0;
    virtual QMargins frameOf(const QWidget *window) const = 0;
    // The screen as the desktop gives it before the application exists; nothing when
    // there is no desktop to ask.
    virtual std::optional<ScreenProbe> probeScreen() const = 0;
};
