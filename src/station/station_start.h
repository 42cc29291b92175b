#pragma once

#include "station/startup.h"
#include "station/station_session.h"

#include <QObject>
#include <QStringList>
#include <memory>

class PrintService;
class UpdateRun;

// The station's start, the same for the program, its tests, its benchmarks and its
// damaged-input campaign: what an ended update left behind removed, the start-up (desktop
// launcher, fonts, stored choices, printer, the catalogue's install off the window
// thread), then the session behind the main window with its lists.
class StationStart : public QObject
{
    Q_OBJECT
  public:
    struct Parts {
        StationSession::Parts session; // what the session is opened on
        CatalogueSource &reader;       // the first install's
        StartupPlaces places;
    };

    explicit StationStart(Parts parts, QObject *parent = nullptr);
    ~StationStart() override;

    // True when the catalogue has Jet files to convert: a notice is worth showing.
    bool needsInstall() { return m_startup.needsInstall(); }
    // The item list read beside the window (the default), or before it opens.
    void setReadItemsAside(bool aside) { m_readItemsAside = aside; }
    void run();
    // Once ready: the session, its lists read (or on their way when read aside).
    StationSession &openSession();
    // The session ended, its work stopped and waited for.
    void endSession();

  signals:
    // The start-up has finished; its messages for the operator (empty when all is well).
    void ready(const QStringList &problems);

  private:
    Parts m_parts;
    Startup m_startup;
    std::unique_ptr<StationSession> m_session;
    bool m_readItemsAside = true;
};
