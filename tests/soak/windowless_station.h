#pragma once

#include "common/shared_state.h"
#include "platform/cups/cups_print_service.h"
#include "platform/jet_reader/jet_file_reader.h"
#include "platform/transfer/ftp_transfer.h"
#include "settings/settings_store.h"
#include "station/main_window_state.h"
#include "station/station_start.h"
#include "support/fake_printers.h"
#include "update/update_run.h"

#include <QTemporaryDir>

// The station's own objects without its window, as the long runs drive them: settings of
// their own, the real reader, print service and file transfer, and the station's start on
// `catalogue` with `work` for the update.
struct WindowlessStation {
    WindowlessStation(const QString &catalogue, const QString &work)
        : update(reader, transfer, {catalogue, work, QString()}),
          start({settings,
                 shared,
                 state,
                 printers,
                 printService,
                 reader,
                 update,
                 {catalogue, catalogue + QStringLiteral("/Velmora Vovarid"), QString()},
                 work})
    {
    }

    QTemporaryDir config;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    SharedState shared;
    MainWindowState state{settings};
    FakePrinters printers;
    CupsPrintService printService;
    HelperProcessJetReader reader;
    FtpTransfer transfer;
    UpdateRun update;
    StationStart start;
};
