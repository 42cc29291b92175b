#pragma once

#include "catalogue/local_catalogue.h"

#include <QObject>
#include <QStringList>
#include <optional>

class StationChoices;
class PrinterSystem;
class SettingsStore;
class SharedState;

// Where the station runs from and whom it serves.
struct StartupPlaces {
    QString catalogueFolder;   // holds Stok.db, Cari.db and the Jet files they come from
    QString executablePath;    // the desktop launcher points here
    QString desktopFolder;     // "" when the user has none
    QString launcherName = {}; // the launcher's name; "" for the executable's
};

// The station's start-up before the main window opens: the desktop launcher, the free
// fonts for the design's typefaces, the stored choices the window starts with, the
// printer of the last set-up, and the first install of the catalogue. The install can
// take seconds, so it runs on a worker thread; `finished` always arrives from the event
// loop, with the operator's messages (empty when all is well).
class Startup : public QObject
{
    Q_OBJECT
  public:
    Startup(const SettingsStore &settings, SharedState &shared, StationChoices &choices,
            PrinterSystem &printers, CatalogueSource &reader, StartupPlaces places,
            QObject *parent = nullptr);
    ~Startup() override;

    // True when the catalogue has Jet files to convert: the notice is worth showing.
    bool needsInstall();
    void run();

  signals:
    void finished(const QStringList &problems);

  private:
    void prepare();
    void installCatalogue();
    QStringList absentCatalogue() const;

    const SettingsStore &m_settings;
    SharedState &m_shared;
    StationChoices &m_choices;
    PrinterSystem &m_printers;
    CatalogueSource &m_reader;
    StartupPlaces m_places;
    LocalCatalogue m_catalogue;
    std::optional<QList<LocalCatalogue::File>> m_toImport; // looked up once a start
    class QThread *m_worker = nullptr;
};
