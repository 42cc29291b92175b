#pragma once

#include <QString>

class SettingsStore;

// Who the station is on its records and on the shop's server.
namespace StationIdentity
{
// The installer's name for it ("Istasyon"), else the computer's.
QString name(const SettingsStore &settings);
// How many days of labels the journal keeps (at least one).
int keepDays(const SettingsStore &settings);
// Its folder on the shop's server: its name in letters, digits, "-" and "_" (Turkish
// letters without their marks), and the journal's own mark, so that two stations of one
// name never meet: "Kasa-1_3f2a9c1e".
QString folderName(const QString &name, const QString &stationId);
} // namespace StationIdentity
