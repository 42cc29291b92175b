#pragma once

#include <QString>

// Where the station keeps its files for each way it is installed: copied into a folder
// of its own (the catalogue beside it, as the shop's installer expects) or installed
// from the package (read-only program folder: the catalogue in the user's data folder).
namespace InstallPlaces
{

// The installed start command, on the PATH.
inline constexpr const char *kStartCommand = "velmora-vovarid";

// The station runs from the package: its start command sits in ../../bin of the program
// folder.
bool fromPackage(const QString &programFolder);

// The program's folder when the station was copied into a folder of its own and may write
// there; otherwise (installed from the package, root included, or a read-only folder)
// $XDG_DATA_HOME/<application name>/ (~/.local/share/… by default), created when missing.
QString catalogueFolder(const QString &programFolder, const QString &applicationName);

// The user's data folder of the station ($XDG_DATA_HOME/<application name>).
QString dataFolder(const QString &applicationName);

// What desktop entries start: the installed start command when the station runs from the
// package (the command sits in ../../bin of its private folder), else the executable.
QString startTarget(const QString &executablePath);

// The XDG autostart entry that starts the station when the user logs in: written for
// `target`, or removed. The problem, or "" when done.
QString installAutostart(const QString &target, const QString &applicationName);
QString removeAutostart();
QString autostartPath();

} // namespace InstallPlaces
