#pragma once

#include "platform/cups/cups_print_service.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/transfer/ftp_transfer.h"
#include "settings/settings_store.h"
#include "station/station_assembly.h"
#include "support/fake_printers.h"

#include <QTemporaryDir>

// The station's own objects without its window, as the long runs drive them: settings of
// their own, the real reader, print service and file transfer, and the station's start on
// `catalogue` with `work` for the update.
struct WindowlessStation {
    WindowlessStation(const QString &catalogue, const QString &work)
        : assembly({settings, printers, printService, reader, transfer},
                   {catalogue, work, QString(), catalogue + QStringLiteral("/Velmora Vovarid"),
                    QString()})
    {
    }

    QTemporaryDir config;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    FakePrinters printers;
    CupsPrintService printService;
    HelperProcessJetReader reader;
    FtpTransfer transfer;
    StationAssembly assembly;
    SharedState &shared = assembly.shared;
    StationChoices &state = assembly.choices;
    UpdateRun &update = assembly.update;
    StationStart &start = assembly.start;
};
