#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The window thread's longest pause since the meter was made: a timer that should fire
// every 10 ms, and how much later than that it came. What the machine did to every
// program is not the station's pause and is left out, so that the figure is the same on a
// busy machine (tests side by side, a virtual machine's host busy) as on an idle one:
// - the time the window thread stood ready while the processors ran other programs (the
//   scheduler's run-queue wait, where Linux tells it);
// - how late a partner thread that does nothing but sleep 5 ms at a time woke over the
//   same stretch (a stall of the whole machine makes both late; a window thread held up by
//   the station's own work leaves the partner on time).
// A stretch is judged one tick later, so that the partner's wake after the same stall has
// been noted.
class PauseMeter : public QObject
{
  public:
    PauseMeter()
    {
        m_clock.start();
        m_open = {0, 0, runQueueWaitMs(), 0};
        m_partner = std::thread([this] { keepTime(); });
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &PauseMeter::tick);
        m_timer.start();
    }
    ~PauseMeter() override
    {
        m_stop = true;
        m_partner.join();
    }
    PauseMeter(const PauseMeter &) = delete;
    PauseMeter &operator=(const PauseMeter &) = delete;

    // Counting the stretches not judged yet, and the pause still going on.
    qint64 longest() const
    {
        const qint64 now = m_clock.elapsed();
        const Stretch going{m_open.end, now, runQueueWaitMs(), m_open.waitedAtEnd};
        return std::max({m_longest, m_pending ? judged(*m_pending, now) : 0, judged(going, now)});
    }

  private:
    struct Stretch {
        qint64 begin = 0, end = 0; // ms on m_clock
        qint64 waitedAtEnd = 0;    // run-queue wait so far, ms
        qint64 waitedAtBegin = 0;
    };

    void tick()
    {
        const qint64 now = m_clock.elapsed();
        const Stretch done{m_open.end, now, runQueueWaitMs(), m_open.waitedAtEnd};
        if (m_pending)
            m_longest = std::max(m_longest, judged(*m_pending, now));
        m_pending = done;
        m_open = done;
    }

    // A stretch's lateness less what the machine did to all, with the partner's wakes
    // noted up to `seenUntil`.
    qint64 judged(const Stretch &s, qint64 seenUntil) const
    {
        const qint64 late = s.end - s.begin - 10;
        const qint64 machine =
            std::max(s.waitedAtEnd - s.waitedAtBegin, partnerLateWithin(s.begin, seenUntil));
        return late - machine;
    }

    // The partner: wakes every 5 ms and notes how late it woke.
    void keepTime()
    {
        using namespace std::chrono;
        auto next = steady_clock::now();
        while (!m_stop) {
            next += milliseconds(5);
            std::this_thread::sleep_until(next);
            const qint64 late = duration_cast<milliseconds>(steady_clock::now() - next).count();
            if (late > 0) {
                std::lock_guard<std::mutex> hold(m_lateMutex);
                m_lateWakes.emplace_back(m_clock.elapsed(), late);
                while (m_lateWakes.size() > 1000)
                    m_lateWakes.pop_front();
            }
            if (late > 5)
                next = steady_clock::now(); // no burst of catch-up wakes after a stall
        }
    }

    // The partner's largest lateness among its wakes in (from, to].
    qint64 partnerLateWithin(qint64 from, qint64 to) const
    {
        std::lock_guard<std::mutex> hold(m_lateMutex);
        qint64 late = 0;
        for (const auto &[at, by] : m_lateWakes)
            if (at > from && at <= to)
                late = std::max(late, by);
        return late;
    }

    // Milliseconds this thread has waited for a processor since it began; 0 where the
    // system does not say.
    static qint64 runQueueWaitMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() >= 2 ? fields[1].trimmed().toLongLong() / 1000000 : 0;
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    Stretch m_open;                   // from the last tick on
    std::optional<Stretch> m_pending; // ended at the last tick, judged at the next
    qint64 m_longest = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lateMutex;
    std::deque<std::pair<qint64, qint64>> m_lateWakes; // (when, how late), ms
    std::thread m_partner;
};
