#include "background_hold.h"

#include "station/hold_gesture.h"
#include "station/station_session.h"

#include <QApplication>
#include <QTimer>

BackgroundHold::BackgroundHold(QTimer *timer, StationSession &session,
                               std::function<double()> clock, std::function<void()> completed,
                               QObject *parent)
    : QObject(parent), m_timer(timer), m_session(session), m_clock(std::move(clock)),
      m_completed(std::move(completed))
{
    connect(timer, &QTimer::timeout, this, &BackgroundHold::tick);
    // The once-a-second timer may tick up to a second after the hold's four seconds,
    // depending on when the finger landed: the deadline has a tick of its own.
    m_deadline = new QTimer(this);
    m_deadline->setObjectName(QStringLiteral("HoldDeadline"));
    m_deadline->setSingleShot(true);
    m_deadline->setTimerType(Qt::PreciseTimer);
    m_deadline->setInterval(int(HoldGesture::kHoldSeconds * 1000) + 1);
    connect(m_deadline, &QTimer::timeout, this, &BackgroundHold::tick);
}

BackgroundHold::~BackgroundHold()
{
    restorePointer();
}

void BackgroundHold::press()
{
    m_session.holdPressed(m_clock());
    if (!m_pointerChanged) {
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        m_pointerChanged = true;
    }
    m_timer->start();
    m_deadline->start();
}

void BackgroundHold::release()
{
    m_timer->stop();
    m_deadline->stop();
    m_session.holdReleased();
    restorePointer();
}

void BackgroundHold::tick()
{
    if (!m_session.holdTick(m_clock()))
        return;
    m_timer->stop();
    m_deadline->stop();
    restorePointer();
    // Shown before it is stored: the settings file is synced to the disk, which a busy
    // disk may keep waiting a tenth of a second and more.
    m_completed();
    m_session.storeLayoutLock();
}

void BackgroundHold::restorePointer()
{
    if (m_pointerChanged) {
        QApplication::restoreOverrideCursor();
        m_pointerChanged = false;
    }
}
