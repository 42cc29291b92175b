#pragma once

#include <functional>

class QWidget;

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
