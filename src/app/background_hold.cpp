#include "background_hold.h"

#include "app/station_session.h"

#include <QApplication>
#include <QTimer>

BackgroundHold::BackgroundHold(QTimer *timer, StationSession &session,
                               std::function<double()> clock, std::function<void()> completed,
                               QObject *parent)
    : QObject(parent), m_timer(timer), m_session(session), m_clock(std::move(clock)),
      m_completed(std::move(completed))
{
    connect(timer, &QTimer::timeout, this, &BackgroundHold::tick);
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
}

void BackgroundHold::release()
{
    m_timer->stop();
    m_session.holdReleased();
    restorePointer();
}

void BackgroundHold::tick()
{
    if (!m_session.holdTick(m_clock()))
        return;
    m_timer->stop();
    restorePointer();
    m_completed();
}

void BackgroundHold::restorePointer()
{
    if (m_pointerChanged) {
        QApplication::restoreOverrideCursor();
        m_pointerChanged = false;
    }
}
