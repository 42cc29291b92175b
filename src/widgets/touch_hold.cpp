/*
 * Turns a finger held still into a menu press. A finger's left press starts a single-shot timer
 * and a ring; when the timer fires, a watched control's menu opens at once through the callback,
 * while a surface only notes that the ring filled and waits for liftFromSurface. One hold is
 * tracked at a time, so a new one replaces the last. Moving too far, releasing or hiding the
 * control cancels a watched hold, and m_swallowRelease outlives the hold so that the release after
 * a menu makes no click.
 */
#include "touch_hold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

// The ring drawn around the finger while it is held: an arc that closes as the hold
// completes. A child of the control's window, drawn over it, letting every touch through.
class HoldRing : public QWidget
{
  public:
    static constexpr int kSize = 72; // px: visible around a fingertip

    HoldRing()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(kSize, kSize);
        m_tick.setInterval(30);
        connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }
    void showAt(QWidget *window, const QPoint &globalPos)
    {
        // Changing a widget's parent hides it, so show() has to come after this.
        setParent(window);
        move(window->mapFromGlobal(globalPos) - QPoint(kSize / 2, kSize / 2));
        m_clock.start();
        m_tick.start();
        raise();
        show();
    }
    void stop()
    {
        m_tick.stop();
        hide();
    }
    // Capped at 1 so that a late repaint never draws past a full circle; 350 ms of the 700 gives
    // 0.5.
    double done() const { return std::min(1.0, m_clock.elapsed() / double(TouchHold::kHoldMs)); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 120, 215), 8, Qt::SolidLine, Qt::RoundCap));
        const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: this starts
        // at the top and runs clockwise, -2880 when half done.
        painter.drawArc(box, 90 * 16, -int(done() * 360 * 16));
    }

  private:
    QTimer m_tick;
    QElapsedTimer m_clock;
};

TouchHold::TouchHold(OpenMenu open, QObject *parent)
    : QObject(parent), m_open(std::move(open)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kHoldMs);
    connect(m_timer, &QTimer::timeout, this, &TouchHold::filled);
}

TouchHold::~TouchHold()
{
    delete m_ring.data(); // gone already when its window went first
}

bool TouchHold::byFinger(const QMouseEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    return event->source() == Qt::MouseEventSynthesizedByQt ||
           (device && device->type() == QInputDevice::DeviceType::TouchScreen);
}

void TouchHold::watch(QWidget *control)
{
    control->installEventFilter(this);
}

void TouchHold::start(QWidget *control, const QPoint &globalPos, bool onLift)
{
    m_control = control;
    m_at = globalPos;
    m_onLift = onLift;
    m_filled = false;
    m_swallowRelease = false;
    // The window owns the ring, so the pointer is null again once that window is destroyed.
    if (!m_ring)
        m_ring = new HoldRing;
    m_ring->showAt(control->window(), globalPos);
    m_timer->start();
}

void TouchHold::cancel()
{
    m_timer->stop();
    if (m_ring)
        m_ring->stop();
    m_control = nullptr;
    m_filled = false;
}

void TouchHold::filled()
{
    if (m_ring)
        m_ring->stop();
    if (!m_control)
        return;
    m_filled = true;
    if (m_onLift)
        return; // the surface opens its menu when the finger lifts
    QWidget *control = m_control;
    // The press becomes the menu's: the control lets go of it without a click.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setDown(false);
    // Both fields are settled before the callback runs: events that arrive while the menu opens
    // find no hold to cancel, and the release is already marked.
    m_swallowRelease = true;
    m_control = nullptr;
    m_open(control, m_at);
}

void TouchHold::pressOnSurface(QWidget *surface, const QMouseEvent *event)
{
    if (byFinger(event) && event->button() == Qt::LeftButton)
        start(surface, event->globalPosition().toPoint(), true);
}

bool TouchHold::liftFromSurface(const QMouseEvent *event, const std::function<bool()> &stillMenu)
{
    // Read before cancel(), which clears the control and the filled flag.
    const bool wasFilled = m_control && m_onLift && m_filled;
    QWidget *surface = m_control;
    cancel();
    if (!wasFilled || !byFinger(event) || !stillMenu())
        return false;
    return m_open(surface, event->globalPosition().toPoint());
}

bool TouchHold::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_swallowRelease = false; // a menu took the last release
        if (control && byFinger(mouse) && mouse->button() == Qt::LeftButton)
            start(control, mouse->globalPosition().toPoint(), false);
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Sideways and downward travel are added: with a drag distance of 10, a finger 6 px right
        // and 5 px down counts as 11 and cancels.
        if (m_control == watched && (mouse->globalPosition().toPoint() - m_at).manhattanLength() >
                                        QApplication::styleHints()->startDragDistance())
            cancel();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease) {
            m_swallowRelease = false;
            return true; // the press opened a menu: no click
        }
        if (m_control == watched)
            cancel();
        break;
    case QEvent::Hide:
        if (m_control == watched)
            cancel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
