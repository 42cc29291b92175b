#pragma once

#include <QMargins>

#include <functional>

class QWidget;

// The X11 backend of the window system (x11_window_system.h).
namespace X11
{

// Puts a window into the always-on-top band (on) or back into the ordinary band, without
// moving or resizing it and without taking the focus; a hidden window is shown.
void SetTopmost(QWidget *window, bool on);

// Locks a window against the operator while `stillLocked` says so: no minimise or
// maximise, a fixed size, and no move or resize from outside the station. The window
// manager is asked not to offer moving or resizing (on X11 the Motif hints' function
// bits, renewed whenever the window is shown again); a move or resize it makes anyway
// is undone. The station's own moves and resizes (made with QWidget::move, resize and
// setGeometry) still hold. `stillLocked` empty: locked for good.
void lockWindowFrame(QWidget *window, std::function<bool()> stillLocked = {});

// Types a floating window's just made native window as a utility window (a palette of
// the main window) without tying it to the main window as transient. Made at its place
// and mapped with no configure request before, a window manager then maps it where the
// station put it: weston's own places a transient tool window relative to its owner,
// and takes a configure request before the first map (Qt raises a tool window as it
// shows it) as leave to place the window itself.
void markAsPalette(QWidget *window);

// Ties a palette, once it is on the screen where it was put, to the main window as its
// transient: the window manager keeps the main window's dialogs and messages above it.
// Not where the manager reports no frames (weston's): it would place the window anew from
// X places it does not keep, should the tie reach it before its own mapping of the window.
// Untied there, a palette stays above the station's messages; it closes by its own key.
void tieToOwner(QWidget *window);

// Whether the window manager says how big its frames are (_NET_FRAME_EXTENTS); true
// where no X window manager stands between the station and the screen. One that does
// not (weston's) frames a window where it was asked to stand and keeps no X places of
// its own: the station then cannot see where a frame landed and does not move it again.
bool windowManagerReportsFrames();

// The frame the window manager put around a shown window (see frameAround). Nothing for
// a window not yet framed.
QMargins windowManagerFrame(const QWidget *window);

} // namespace X11
