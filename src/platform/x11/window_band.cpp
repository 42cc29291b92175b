#include "window_band.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// Xlib last: its macros (Bool, Status) would break the Qt headers.
#include "x11_query.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{

// The X display Qt draws on; none on another platform.
Display *qtDisplay()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Asks an X11 window manager to offer only closing the window (no move, resize,
// minimise or maximise), keeping its title, border and window menu. Qt writes these
// hints itself whenever the window's flags change, so they are written again after.
void askNoMoveOrResize(QWidget *window)
{
    Display *display = qtDisplay();
    if (!display || !window->testAttribute(Qt::WA_WState_Created))
        return;
    enum : long { Functions = 1, Decorations = 2, FuncClose = 32 };
    enum : long { DecorBorder = 2, DecorTitle = 8, DecorMenu = 16 };
    const long hints[5] = {Functions | Decorations, FuncClose, DecorBorder | DecorTitle | DecorMenu,
                           0, 0};
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, static_cast<Window>(window->winId()), motif, motif, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(hints), 5);
    XFlush(display);
}

// Keeps a locked window where the station put it. The station's own moves arrive as
// Qt's immediate (not spontaneous) events and become the place to keep; a spontaneous
// one to another place comes from outside and is undone.
class FrameGuard : public QObject
{
  public:
    FrameGuard(QWidget *window, std::function<bool()> stillLocked)
        : QObject(window), m_window(window), m_stillLocked(std::move(stillLocked)),
          m_kept(window->geometry()), m_keptFrame(window->pos())
    {
        window->installEventFilter(this);
    }

    bool locked() const { return !m_stillLocked || m_stillLocked(); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            QTimer::singleShot(0, this, [this] {
                if (locked())
                    askNoMoveOrResize(m_window);
            });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // A manager that keeps no X places (weston's) moves a window as it frames it
            // where the station cannot see the frame land: that is kept, never undone (a
            // move back of a window weston has just mapped also brings its shell down).
            if (!event->spontaneous() || !locked() || !m_window->isVisible() || framedInPlace() ||
                !X11::windowManagerReportsFrames())
                keepWhereItIs();
            else if (m_window->geometry() != m_kept)
                QTimer::singleShot(0, this, &FrameGuard::putBack);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void keepWhereItIs()
    {
        m_kept = m_window->geometry();
        m_keptFrame = m_window->pos();
    }

    // The window manager putting the window into its frame (or changing the frame)
    // moves the window's inside while the frame stays where the station put it.
    bool framedInPlace() const
    {
        return m_window->pos() == m_keptFrame && m_window->size() == m_kept.size();
    }

    void putBack()
    {
        if (locked() && m_window->geometry() != m_kept)
            m_window->setGeometry(m_kept);
    }

    QWidget *m_window;
    std::function<bool()> m_stillLocked;
    QRect m_kept;
    QPoint m_keptFrame;
};

// Gives a window new flags. QWidget::setWindowFlags withdraws a shown window and maps it
// again; a window manager running late can take the withdrawal after the new map and
// leave the window unmapped while Qt holds it shown, so that showing it again does
// nothing. A window already made keeps its X window: the window manager only gets the
// new hints and states.
void setFlagsInPlace(QWidget *window, Qt::WindowFlags flags)
{
    QWindow *handle = window->windowHandle();
    if (!handle || !window->testAttribute(Qt::WA_WState_Created)) {
        window->setWindowFlags(flags); // nothing on the screen yet
        return;
    }
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}

// Qt writes the Motif hints anew with every change of flags: a locked window asks again.
void renewFrameLock(QWidget *window)
{
    for (QObject *child : window->children())
        if (auto *guard = dynamic_cast<FrameGuard *>(child); guard && guard->locked())
            askNoMoveOrResize(window);
}

} // namespace

void X11::SetTopmost(QWidget *window, bool on)
{
    if (!window)
        return;
    setFlagsInPlace(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    renewFrameLock(window);
    if (!window->isVisible()) {
        const bool noActivation = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, noActivation);
    }
}

void X11::lockWindowFrame(QWidget *window, std::function<bool()> stillLocked)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    const bool visible = window->isVisible();
    setFlagsInPlace(window, flags);
    window->setFixedSize(window->size());
    new FrameGuard(window, std::move(stillLocked));
    if (visible)
        renewFrameLock(window); // kept on the screen: no new Show event asks for it
}

void X11::markAsPalette(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    Display *display = qtDisplay();
    if (!handle || !display)
        return;
    // Qt's X11 window types: this value is its "utility" type. Qt writes the type anew
    // with every change of flags and then puts this one first; it writes nothing for an
    // unchanged set of flags, so the window's type is written here for its first map.
    constexpr int kUtilityType = 0x20;
    handle->setProperty("_q_xcb_wm_window_type", kUtilityType);
    const Atom types[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False),
                          XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
    XChangeProperty(display, static_cast<Window>(window->internalWinId()),
                    XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(types), 2);
    XFlush(display);
}

namespace
{

bool askWhetherFramesAreReported()
{
    Display *display = qtDisplay();
    if (!display)
        return true; // no window manager between the station and the screen
    // Weston's manager publishes frame extents from weston 13 on (Debian 13), yet still
    // places a window itself and keeps no X places, and its shell falls over when a just
    // mapped palette is moved: it is taken for what it is, not for what it publishes.
    if (windowManagerName(display) == "Weston WM")
        return false;
    const std::vector<long> supported =
        propertyItems(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
    const auto frameExtents = long(XInternAtom(display, "_NET_FRAME_EXTENTS", False));
    return std::find(supported.begin(), supported.end(), frameExtents) != supported.end();
}

} // namespace

// Asked once: each pad's opening needs the answer, and the desktop's window manager stays.
bool X11::windowManagerReportsFrames()
{
    static const bool reported = askWhetherFramesAreReported();
    return reported;
}

QMargins X11::windowManagerFrame(const QWidget *window)
{
    Display *display = qtDisplay();
    if (!display || !window->internalWinId())
        return {};
    return frameAround(display, static_cast<Window>(window->internalWinId()));
}

void X11::tieToOwner(QWidget *window)
{
    Display *display = qtDisplay();
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!display || !owner || !window->internalWinId() || !owner->internalWinId() ||
        !windowManagerReportsFrames())
        return;
    const auto ownerId = static_cast<Window>(owner->internalWinId());
    XChangeProperty(display, static_cast<Window>(window->internalWinId()), XA_WM_TRANSIENT_FOR,
                    XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&ownerId), 1);
    XFlush(display);
}
