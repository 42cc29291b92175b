#pragma once

#include <QString>

// The desktop launcher of the station: a freedesktop desktop entry in the user's Desktop
// folder, named after the executable, rewritten at every start.
namespace DesktopLauncher
{

// The user's Desktop folder from the XDG user directories (user-dirs.dirs), else
// ~/Desktop; empty when that folder does not exist (none is created).
QString desktopFolder();

// The text of the entry for `targetPath`, with the Exec line quoted as the Desktop Entry
// Specification asks (the station's file name holds a space).
QString entryText(const QString &targetPath, const QString &name, const QString &workingDirectory);

// Creates or overwrites <folder>/<name>.desktop (shown as `displayName`, or `name` when
// that is empty). Returns the problem, or "" when written.
QString Create_ShortCut(const QString &targetPath, const QString &folder, const QString &name,
                        const QString &workingDirectory = QString(),
                        const QString &displayName = QString());

} // namespace DesktopLauncher
