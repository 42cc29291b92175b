#include "finger_scroll.h"

#include "touch_hold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QScroller>
#include <QStyleHints>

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
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!TouchHold::byFinger(mouse))
        return false;
    const QPoint at = mouse->position().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_down = true;
        m_pressedAt = at;
        // A finger put on a list still moving stops it; that is all it does.
        m_stoppedAScroll = QScroller::scroller(m_view->viewport())->state() == QScroller::Scrolling;
        return true;
    case QEvent::MouseMove:
        return true;
    default: {
        if (!m_down)
            return true;
        m_down = false;
        const bool tap = !m_stoppedAScroll && (at - m_pressedAt).manhattanLength() <=
                                                  QApplication::styleHints()->startDragDistance();
        if (tap) {
            // The click a mouse would make here, which selects as a click does.
            const QPointF global = m_view->viewport()->mapToGlobal(QPointF(at));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_view->viewport(), &press);
            QCoreApplication::sendEvent(m_view->viewport(), &release);
        }
        return true;
    }
    }
}
