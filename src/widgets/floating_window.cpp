/*
 * Keeps an owned top-level window within the screen and lets keys move or size it. Geometry passes
 * through the design scale: pixels become twips, the adjusting rules work on those, and the result
 * goes back as pixels. Showing has a fixed order: the native window is created and marked, then
 * shown, and only in a later turn of the event loop tied to its owner and given its first
 * activation. After that, key, mouse and resize events drive the corrections.
 */
#include "floating_window.h"

#include "platform/window_system.h"
#include "twips_place.h"

#include <QKeyEvent>
#include <QScreen>

FloatingWindow::FloatingWindow(const SharedState &shared, WindowSystem &windowSystem,
                               DesignScale scale, QWidget *owner)
    : QWidget(owner, Qt::Window), m_shared(shared), m_windowSystem(windowSystem), m_scale(scale)
{
    setAttribute(Qt::WA_DeleteOnClose); // each opening starts afresh
    // Without tracking, moves arrive only while a button is held, and a pointer merely crossing
    // the window would not bring it back on screen.
    setMouseTracking(true);
}

int FloatingWindow::px(double t) const
{
    return m_scale.px(this, t);
}

double FloatingWindow::twips(int pixels) const
{
    return m_scale.twips(this, pixels);
}

TwipsGeometry FloatingWindow::twipsGeometry() const
{
    return m_scale.geometry(this);
}

void FloatingWindow::setTwipsGeometry(const TwipsGeometry &g)
{
    m_scale.setGeometry(this, g);
}

QSizeF FloatingWindow::screenTwips() const
{
    const QSize pixels = TwipsPlace::screenArea(this).size();
    return {twips(pixels.width()), twips(pixels.height())};
}

bool FloatingWindow::handleAdjustingKey(QKeyEvent *event)
{
    // An empty result means the key changes nothing here, so the caller can pass the event on.
    const std::optional<TwipsGeometry> next = adjustFloatingWindow(
        twipsGeometry(), event->key(), event->modifiers(), m_shared.LayoutUnlocked());
    if (!next)
        return false;
    setTwipsGeometry(*next);
    return true;
}

void FloatingWindow::keepOnScreenNow()
{
    const QSizeF screen = screenTwips();
    const TwipsGeometry now = twipsGeometry();
    const TwipsGeometry kept = keepOnScreen(now, screen.width(), screen.height());
    if (!(kept == now))
        move(px(kept.left), px(kept.top));
}

void FloatingWindow::pullFullyOnScreen()
{
    const QRect screenArea = TwipsPlace::screenArea(this);
    QRect g = expectedFrameGeometry();
    g.moveLeft(std::max(0, g.left()));
    g.moveTop(std::max(0, g.top()));
    // With a screen 1024 wide, a frame 300 wide at 900 ends at 1199, past 1023, and moves to 724.
    if (g.right() > screenArea.right())
        g.moveLeft(screenArea.width() - g.width());
    if (g.bottom() > screenArea.bottom())
        g.moveTop(screenArea.height() - g.height());
    move(g.topLeft());
}

QRect FloatingWindow::expectedFrameGeometry() const
{
    if (testAttribute(Qt::WA_WState_Created) || !parentWidget())
        return frameGeometry();
    // The position is already the frame's corner, so only the size grows: 400x300 with margins of
    // 8, 31, 8 and 8 gives 416x339.
    return QRect(pos(), size().grownBy(m_windowSystem.frameOf(parentWidget()->window())));
}

void FloatingWindow::lockUnlessUnlocked()
{
    // The lock state is handed over as a question, not a value, so it can be asked again after the
    // layout changes.
    if (!m_shared.LayoutUnlocked())
        m_windowSystem.lockFrame(this, [this] { return !m_shared.LayoutUnlocked(); });
}

void FloatingWindow::setVisible(bool visible)
{
    if (visible && !testAttribute(Qt::WA_WState_Created)) {
        create(); // at the place already set (not winId(): that makes the owner's children native)
        m_windowSystem.markAsPalette(this);
    }
    QWidget::setVisible(visible);
}

void FloatingWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Queued on this object, so the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_windowSystem.tieToOwner(this); // now that it stands where it was put
            firstActivation();
        },
        Qt::QueuedConnection);
}

void FloatingWindow::keyPressEvent(QKeyEvent *event)
{
    // A key a focused control did not take comes up here; the control's own filter has
    // already seen it for the adjusting rules.
    const QWidget *focus = focusWidget();
    if ((focus && focus != this) || !handleAdjustingKey(event))
        QWidget::keyPressEvent(event);
}

void FloatingWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (isBackground(event->position().toPoint()))
        keepOnScreenNow();
    QWidget::mouseMoveEvent(event);
}

void FloatingWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_limiting)
        return;
    const QSizeF screen = screenTwips();
    const TwipsGeometry now = twipsGeometry();
    const TwipsGeometry limited = limitSize(now, screen.width(), screen.height());
    if (!(limited == now)) {
        // Setting the size here can re-enter this handler; the flag ends that inner call at once.
        m_limiting = true;
        setTwipsGeometry(limited);
        m_limiting = false;
    }
}
