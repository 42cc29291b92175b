#pragma once

#include "common/shared_state.h"
#include "station/station_choices.h"
#include "station/station_start.h"
#include "update/update_run.h"

class FileTransfer;

// The station put together once, the same for the program, its tests, its long runs and
// its benchmarks: the values its windows share, the operator's stored choices, the update
// run and the start, over the outside things the caller picked (the settings file, the
// printers and the print service, the Jet reader, the file transfer).
struct StationAssembly {
    struct Outside {
        SettingsStore &settings;
        PrinterSystem &printers;
        PrintService &printService;
        CatalogueSource &reader;
        FileTransfer &transfer;
        CatalogueSource *updateReader = nullptr; // the update's, when not `reader`
    };
    struct Places {
        QString catalogueFolder;
        QString workFolder;      // the update's, apart from the catalogue
        QString ftpSettingsFile; // the update's account
        QString executablePath;  // what the desktop launcher starts
        QString desktopFolder;   // "" when the user has none
        QString launcherName = {};
    };

    StationAssembly(Outside outside, Places places);

    PrinterSystem &printers;
    SharedState shared;
    StationChoices choices;
    UpdateRun update;
    StationStart start;
};
