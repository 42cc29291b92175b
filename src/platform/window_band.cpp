#include "window_band.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

void SetTopmost(QWidget *window, bool on)
{
    if (!window)
        return;
    const QRect geometry = window->geometry();
    const bool wasVisible = window->isVisible();
    const bool noActivation = window->testAttribute(Qt::WA_ShowWithoutActivating);
    // Changing the flags takes the window off the screen; it comes back where it stood.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !wasVisible || noActivation);
    window->setGeometry(geometry);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivation);
}

namespace
{

// Asks an X11 window manager to offer only closing the window (no move, resize,
// minimise or maximise), keeping its title, border and window menu. Qt writes these
// hints itself whenever the window's flags change, so they are written again after.
void askNoMoveOrResize(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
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
          m_kept(window->geometry())
    {
        window->installEventFilter(this);
    }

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
            if (!event->spontaneous() || !locked() || !m_window->isVisible())
                m_kept = m_window->geometry();
            else if (m_window->geometry() != m_kept)
                QTimer::singleShot(0, this, &FrameGuard::putBack);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    bool locked() const { return !m_stillLocked || m_stillLocked(); }

    void putBack()
    {
        if (locked() && m_window->geometry() != m_kept)
            m_window->setGeometry(m_kept);
    }

    QWidget *m_window;
    std::function<bool()> m_stillLocked;
    QRect m_kept;
};

} // namespace

void lockWindowFrame(QWidget *window, std::function<bool()> stillLocked)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    window->setFixedSize(window->size());
    new FrameGuard(window, std::move(stillLocked));
    if (visible)
        window->show();
}
