#include "screen_probe.h"

#include "x11_query.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

bool windowManagerRuns(Display *display, Window root)
{
    return propertyItems(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

// The frame of a manager that does not say how big it is (weston's): a small window shown
// for a moment and measured in the windows the manager put around it, shadow and all
// (the manager counts that too as it places a window).
QMargins measuredFrame(Display *display, Window root)
{
    XSetWindowAttributes attributes{};
    attributes.event_mask = StructureNotifyMask;
    const Window probe = XCreateWindow(display, root, 1, 1, 10, 10, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWEventMask, &attributes);
    XMapWindow(display, probe);
    XFlush(display);
    QMargins frame{4, 28, 4, 4}; // none measured: a common title bar and border
    XEvent event{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        if (!XCheckTypedWindowEvent(display, probe, ReparentNotify, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (event.xreparent.parent != root) {
            if (const QMargins measured = frameAround(display, probe); !measured.isNull())
                frame = measured;
            break;
        }
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return frame;
}

// The frame the window manager would put around a normal window: asked for an unmapped
// one (_NET_REQUEST_FRAME_EXTENTS), waited for a moment.
QMargins frameExtents(Display *display, Window root)
{
    if (!windowManagerRuns(display, root))
        return {};
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(display, root, 0, 0, 100, 100, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWEventMask, &attributes);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    std::vector<long> extents;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (extents.size() < 4 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        extents = propertyItems(display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    }
    XDestroyWindow(display, probe);
    if (extents.size() < 4) // left, right, top, bottom
        return measuredFrame(display, root);
    return {int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])};
}

} // namespace

std::optional<ScreenProbe> X11::probeScreen()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    ScreenProbe probe;
    probe.screenPixels = {DisplayWidth(display, screen), DisplayHeight(display, screen)};
    probe.millimetres = {DisplayWidthMM(display, screen), DisplayHeightMM(display, screen)};
    probe.workArea = QRect(QPoint(0, 0), probe.screenPixels);
    const std::vector<long> area = propertyItems(display, root, "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() >= 4 && area[2] > 0 && area[3] > 0)
        probe.workArea = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    probe.frame = frameExtents(display, root);
    if (const char *dpi = XGetDefault(display, "Xft", "dpi")) {
        double value = 0; // from_chars: a "96.5" read the same on every desktop locale
        std::from_chars(dpi, dpi + std::strlen(dpi), value);
        if (value >= 48 && value <= 960)
            probe.toolkitScale = value / 96.0;
    }
    XCloseDisplay(display);
    return probe;
}
