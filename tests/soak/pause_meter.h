#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The window thread's longest pause since the meter was made: a timer that should fire
// every 10 ms, and how much later than that it came.
class PauseMeter : public QObject
{
  public:
    PauseMeter()
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_clock.restart() - 10); });
        m_timer.start();
    }
    // Counting the pause still going on.
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed() - 10); }

  private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_longest = 0;
};
