#pragma once

#include <QObject>
#include <QPoint>

class QAbstractItemView;
class QTouchEvent;

// A list scrolled by a finger as touch users expect: a swipe scrolls it and carries on
// (kinetic), a tap selects the row under the finger, and a swipe never selects. The
// finger's touches drive the scrolling; the presses Qt makes of them are held back until
// the finger lifts, and only a finger that neither moved nor stopped a glide is a tap. A
// mouse is left alone.
class FingerScroll : public QObject
{
  public:
    static void attach(QAbstractItemView *view);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    explicit FingerScroll(QAbstractItemView *view);
    void fingerDown(const QTouchEvent *touch);
    void fingerLifted(QPoint at);

    QAbstractItemView *m_view;
    QPoint m_pressedAt;
    bool m_down = false;
    bool m_stoppedAScroll = false;
};
