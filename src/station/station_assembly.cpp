/*
 * Wires one station over the outside things the caller picked. Members are built in the order the
 * header declares them, so shared, choices and update exist before start is handed them.
 */
#include "station_assembly.h"

StationAssembly::StationAssembly(Outside outside, Places places)
    : printers(outside.printers), choices(outside.settings),
      update(outside.updateReader ? *outside.updateReader : outside.reader, outside.transfer,
             {places.catalogueFolder, places.workFolder, places.ftpSettingsFile}),
      start({{outside.settings, shared, choices, outside.printers, outside.printService, update,
              places.catalogueFolder},
             outside.reader,
             {places.catalogueFolder, places.executablePath, places.desktopFolder,
              places.launcherName}})
{
}
