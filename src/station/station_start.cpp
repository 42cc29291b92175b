#include "station_start.h"

#include "station/station_session.h"
#include "update/update_run.h"

StationStart::StationStart(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_startup(m_parts.settings, m_parts.shared, m_parts.choices, m_parts.printers, m_parts.reader,
                m_parts.places)
{
    connect(&m_startup, &Startup::finished, this, &StationStart::ready);
}

StationSession &StationStart::openSession()
{
    m_session = std::make_unique<StationSession>(StationSession::Parts{
        m_parts.settings, m_parts.shared, m_parts.choices, m_parts.printers, m_parts.printService,
        m_parts.update, m_parts.places.catalogueFolder});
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
    UpdateRun::removeLeftovers(m_parts.workFolder);
    m_startup.run();
}
