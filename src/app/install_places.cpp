/*
 * Works out the per-user and installed paths the program depends on, and adds or removes its
 * desktop autostart entry. The XDG folders come from the environment or a default under the home
 * folder; the two autostart functions share one path, so removal finds what installation wrote.
 * They report a problem as text for the operator, and an empty string means success.
 */
#include "install_places.h"

#include "platform/desktop_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace InstallPlaces
{
namespace
{

QString xdgFolder(const char *variable, const char *fallback)
{
    const QString set = qEnvironmentVariable(variable);
    return set.isEmpty() ? QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(fallback)
                         : set;
}

} // namespace

QString dataFolder(const QString &applicationName)
{
    return xdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + applicationName;
}

QString catalogueFolder(const QString &programFolder, const QString &applicationName)
{
    // access() asks the system itself, so a read-only mount counts as not writable too.
    if (access(QFile::encodeName(programFolder).constData(), W_OK) == 0)
        return programFolder;
    const QString folder = dataFolder(applicationName);
    QDir().mkpath(folder);
    return folder;
}

QString startTarget(const QString &executablePath)
{
    // Two folders up from the executable's own: /usr/lib/app/program looks in /usr/bin.
    const QString command = QFileInfo(executablePath).absolutePath() +
                            QStringLiteral("/../../bin/") + QString::fromLatin1(kStartCommand);
    const QFileInfo installed(command);
    // The canonical path drops the ".." parts and resolves links.
    return installed.isExecutable() ? installed.canonicalFilePath() : executablePath;
}

QString autostartPath()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/autostart/") +
           QString::fromLatin1(kStartCommand) + QStringLiteral(".desktop");
}

QString installAutostart(const QString &target, const QString &applicationName)
{
    const QString folder = QFileInfo(autostartPath()).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1 oluşturulamadı").arg(folder);
    const QString problem = DesktopLauncher::Create_ShortCut(
        target, folder, QString::fromLatin1(kStartCommand), QString(), applicationName);
    return problem;
}

QString removeAutostart()
{
    const QString path = autostartPath();
    // An entry that is already gone counts as removed.
    if (QFile::exists(path) && !QFile::remove(path))
        return QStringLiteral("%1 silinemedi").arg(path);
    return {};
}

} // namespace InstallPlaces
