#include "install_places.h"

#include "catalogue/local_catalogue.h"
#include "platform/desktop/desktop_launcher.h"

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

namespace
{

// The package's start command, in ../../bin of its private folder.
QFileInfo installedCommand(const QString &programFolder)
{
    return QFileInfo(programFolder + QStringLiteral("/../../bin/") +
                     QString::fromLatin1(kStartCommand));
}

} // namespace

bool fromPackage(const QString &programFolder)
{
    const QFileInfo command = installedCommand(programFolder);
    return command.isFile() && command.isExecutable();
}

QString catalogueFolder(const QString &programFolder, const QString &applicationName)
{
    // The package's folder is never the catalogue's, even for a user who may write there
    // (root): it belongs to the package, and each user has a catalogue of their own. A
    // copied station's folder is, when it may be written or holds a catalogue: one copied
    // into a locked folder sells from the catalogue beside it (updates need a writable
    // folder, and say so).
    if (!fromPackage(programFolder) &&
        (access(QFile::encodeName(programFolder).constData(), W_OK) == 0 ||
         LocalCatalogue(programFolder).hasLocal(LocalCatalogue::File::Stock)))
        return programFolder;
    const QString folder = dataFolder(applicationName);
    QDir().mkpath(folder);
    return folder;
}

QString startTarget(const QString &executablePath)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    return fromPackage(folder) ? installedCommand(folder).canonicalFilePath() : executablePath;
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
    if (QFile::exists(path) && !QFile::remove(path))
        return QStringLiteral("%1 silinemedi").arg(path);
    return {};
}

} // namespace InstallPlaces
