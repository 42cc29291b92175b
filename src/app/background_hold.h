#pragma once

#include <QObject>
#include <functional>

class QTimer;
class StationSession;

// The press held on the main window's background as the window shows it: the four-way
// pointer while the hold is pending, Timer1 ticking each second and once more at the
// deadline; the session decides when it completes and turns the layout lock over. The
// window shows the completion (`completed`, drawn at once) before the lock is stored.
class BackgroundHold : public QObject
{
  public:
    BackgroundHold(QTimer *timer, StationSession &session, std::function<double()> clock,
                   std::function<void()> completed, QObject *parent);
    ~BackgroundHold() override;

    void press();
    void release();

  private:
    void tick();
    void restorePointer();

    QTimer *m_timer;
    QTimer *m_deadline;
    StationSession &m_session;
    std::function<double()> m_clock;
    std::function<void()> m_completed;
    bool m_pointerChanged = false;
};
