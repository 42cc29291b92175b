#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QMouseEvent;
class QTimer;
class QWidget;
class HoldRing;

// A finger held still on a control does what a right press does there: on a touch screen
// every press reaches the controls as a left press, and nothing else turns a held finger
// into a right one. While the finger is down a ring fills around it; once full (after
// kHoldMs, long enough that a tap never gets there) the control's menu opens and the
// press makes no click. A finger that moves or lifts before then is an ordinary touch.
// A mouse's presses are left alone: its right button opens the menus itself.
class TouchHold : public QObject
{
    Q_OBJECT
  public:
    static constexpr int kHoldMs = 700;

    // Opens the menu of `control` at `globalPos`; false when it has none.
    using OpenMenu = std::function<bool(QWidget *control, const QPoint &globalPos)>;

    TouchHold(OpenMenu open, QObject *parent = nullptr);
    ~TouchHold() override;

    // The controls whose menu opens while the finger is still held.
    void watch(QWidget *control);

    // A surface whose held press means something else as well (the main window's
    // background, whose four-second hold unlocks the layout): the ring fills the same
    // way, and the menu opens when the finger lifts after it has filled, if `stillMenu`
    // says the other meaning has not taken it.
    void pressOnSurface(QWidget *surface, const QMouseEvent *event);
    bool liftFromSurface(const QMouseEvent *event, const std::function<bool()> &stillMenu);

    // Whether the press came from a finger (a touch turned into a mouse press by Qt).
    static bool byFinger(const QMouseEvent *event);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void start(QWidget *control, const QPoint &globalPos, bool onLift);
    void cancel();
    void filled();

    OpenMenu m_open;
    QTimer *m_timer;
    QPointer<HoldRing> m_ring; // a child of the window it was last shown on
    QPointer<QWidget> m_control;
    QPoint m_at;
    bool m_onLift = false;
    bool m_filled = false;
    bool m_swallowRelease = false;
};
