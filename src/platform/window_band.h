#pragma once

class QWidget;

// Puts a window into the always-on-top band (on) or back into the ordinary band, without
// moving or resizing it and without taking the focus; a hidden window is shown.
void SetTopmost(QWidget *window, bool on);

// Locks a window against the operator: no minimise or maximise, a fixed size. The window
// manager may still let the title bar drag it.
void lockWindowFrame(QWidget *window);
