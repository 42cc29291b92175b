#pragma once

// What the X server says of windows, for the adapters that read it with Xlib.

#include <QByteArray>
#include <QMargins>

#include <X11/Xlib.h>

#include <vector>

// A property of `window` made of 32-bit items (CARDINAL, ATOM, WINDOW) of `type`, as
// Xlib hands them (longs); empty when it is not there or of another type.
std::vector<long> propertyItems(Display *display, Window window, const char *name, Atom type);

// The name the running window manager gives itself (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window, "Openbox", "Weston WM"); empty without one.
QByteArray windowManagerName(Display *display);

// The frame a window manager put around a mapped X window, read from the X windows
// themselves (some managers publish no frame extents): the window's offset in the
// outermost window that holds it, the frame with any shadow the manager draws. Nothing
// for a window not (yet) framed.
QMargins frameAround(Display *display, Window window);
