/*
 * Reads facts about windows straight from the X server, keeping nothing between calls. The
 * manager's name is found through a property that points at its check window, while the frame is
 * worked out from the window tree and geometry alone. The display is used untested, so callers
 * pass an open one.
 */
#include "x11_query.h"

#include <X11/Xatom.h>

std::vector<long> propertyItems(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    std::vector<long> items;
    // The 4096 counts 32-bit units, so a longer list is cut there. Format 32 items arrive as C
    // longs even where a long has 64 bits, hence the cast.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actualType, &format, &count, &left, &data) == Success &&
        data && format == 32 && actualType == type)
        items.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    // Xlib can hand back a buffer even when the type or format is refused above, so freeing does
    // not depend on that test.
    if (data)
        XFree(data);
    return items;
}

QByteArray windowManagerName(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const std::vector<long> check =
        propertyItems(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.size() != 1)
        return {};
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    QByteArray name;
    if (XGetWindowProperty(display, static_cast<Window>(check[0]),
                           XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &actualType, &format, &count,
                           &left, &data) == Success &&
        data && format == 8)
        name = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    if (data)
        XFree(data);
    return name;
}

QMargins frameAround(Display *display, Window window)
{
    Window outer = window, root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    // Climbs until the parent is the root; a parent of None means the walk began at the root
    // itself.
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
    // A 400x300 window at (5, 25) in a 410x330 outer one gives left 5, top 25, right 410-400-5 = 5
    // and bottom 330-300-25 = 5.
    return {x, y, frame.width - inner.width - x, frame.height - inner.height - y};
}
