/*
 * Reads window facts straight from the X server through Xlib: one function copies a property into
 * a vector, the other climbs the window tree to measure a frame. Both answer failure with an empty
 * result, so a caller cannot tell a failed query from an absent property or frame.
 */
#include "x11_query.h"

std::vector<long> propertyItems(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<long> items;
    // Xlib hands items of format 32 over as longs, even where a long has 64 bits, hence the cast.
    // At most 4096 items are read.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actualType, &format, &count, &left, &data) == Success &&
        data && format == 32 && actualType == type)
        items.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    if (data)
        XFree(data);
    return items;
}

QMargins frameAround(Display *display, Window window)
{
    Window outer = window, root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, outer, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            break;
        outer = parent;
    }
    if (outer == window)
        return {};
    XWindowAttributes inner{}, frame{};
    int x = 0, y = 0;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &inner) ||
        !XGetWindowAttributes(display, outer, &frame) ||
        !XTranslateCoordinates(display, window, outer, 0, 0, &x, &y, &child))
        return {};
    // With the window at (4, 24) in a frame 308 wide and itself 300 wide, the right margin is 308
    // - 300 - 4 = 4.
    return {x, y, frame.width - inner.width - x, frame.height - inner.height - y};
}
