#pragma once

#include <QMargins>

#include <X11/Xlib.h>

// The frame a window manager put around a mapped X window, read from the X windows
// themselves (some managers publish no frame extents): the window's offset in the
// outermost window that holds it, the frame with any shadow the manager draws. Nothing
// for a window not (yet) framed.
QMargins frameAround(Display *display, Window window);
