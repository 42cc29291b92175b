#include "finger_scroll.h"

#include "touch_hold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QScroller>
#include <QStyleHints>
#include <QTouchEvent>

namespace
{

// The scroller sees the touch before the list does: a glide it stopped has already become
// a drag, while a fresh touch leaves it Pressed.
bool stoppedByThisTouch(QScroller::State state)
{
    return state == QScroller::Scrolling || state == QScroller::Dragging;
}

} // namespace

void FingerScroll::attach(QAbstractItemView *view)
{
    QScroller::grabGesture(view->viewport(), QScroller::TouchGesture);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->installEventFilter(new FingerScroll(view));
}

FingerScroll::FingerScroll(QAbstractItemView *view) : QObject(view), m_view(view) {}

bool FingerScroll::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::TouchBegin) {
        fingerDown(static_cast<QTouchEvent *>(event));
        return false; // unanswered, so that Qt goes on to make its mouse events of it
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!TouchHold::byFinger(mouse))
        return false;
    if (type == QEvent::MouseButtonRelease)
        fingerLifted(mouse->position().toPoint());
    return true;
}

// The touch itself, not the press Qt makes of it, starts a tap: that press can come as a
// double click, which the scroller swallows while the finger is down.
void FingerScroll::fingerDown(const QTouchEvent *touch)
{
    if (touch->pointCount() != 1 ||
        touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return;
    m_down = true;
    m_pressedAt = touch->points().constFirst().position().toPoint();
    // A finger put on a list still moving stops it; that is all it does.
    m_stoppedAScroll = stoppedByThisTouch(QScroller::scroller(m_view->viewport())->state());
}

void FingerScroll::fingerLifted(QPoint at)
{
    if (!m_down)
        return;
    m_down = false;
    const bool tap = !m_stoppedAScroll && (at - m_pressedAt).manhattanLength() <=
                                              QApplication::styleHints()->startDragDistance();
    if (!tap)
        return;
    // The click a mouse would make here, which selects as a click does.
    const QPointF global = m_view->viewport()->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &press);
    QCoreApplication::sendEvent(m_view->viewport(), &release);
}
