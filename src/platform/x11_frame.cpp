/*
 * Finds a window's frame by climbing to the ancestor directly under the root and comparing
 * position and size of the two. A window already directly under the root, or a failed query of
 * either window, gives empty margins.
 */
#include "x11_frame.h"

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
    return {x, y, frame.width - inner.width - x, frame.height - inner.height - y};
}
