/*
 * Runs the start-up on the parts it was given, passes its end on as ready, and opens or ends the
 * session on those same parts.
 */
#include "station_start.h"

#include "update/update_run.h"

// m_startup is built from m_parts, so m_parts must stay declared before it.
StationStart::StationStart(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_startup(m_parts.session.settings, m_parts.session.shared, m_parts.session.choices,
                m_parts.session.printers, m_parts.reader, m_parts.places)
{
    connect(&m_startup, &Startup::finished, this, &StationStart::ready);
}

StationSession &StationStart::openSession()
{
    m_session = std::make_unique<StationSession>(m_parts.session);
    m_session->loadLists(m_readItemsAside);
    return *m_session;
}

StationStart::~StationStart() = default;

void StationStart::endSession()
{
    m_session.reset();
}

void StationStart::run()
{
    UpdateRun::removeLeftovers(m_parts.session.update.places().workFolder);
    m_startup.run();
}
