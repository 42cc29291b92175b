/*
 * Writes a freedesktop launcher for a program into the user's desktop folder. desktopFolder()
 * finds the folder and returns an empty string when it is missing, which Create_ShortCut() turns
 * into an error text. Otherwise Create_ShortCut() writes what entryText() builds to a .desktop
 * file and then makes it executable.
 */
#include "desktop_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace DesktopLauncher
{
namespace
{

QString configuredDesktop()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Anchored at the line start, so a line commented out with # does not match; the path is what
    // stands between the outer quotes.
    static const QRegularExpression line(
        QStringLiteral(R"re(^\s*XDG_DESKTOP_DIR\s*=\s*"(.*)"\s*$)re"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const auto m = line.match(in.readLine());
        if (m.hasMatch()) {
            QString path = m.captured(1);
            path.replace(QStringLiteral("$HOME"), QDir::homePath());
            return path;
        }
    }
    return {};
}

// One argument of an Exec line: quoted, with ", `, $ and \ escaped inside the quotes.
QString quotedArgument(const QString &argument)
{
    QString out;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// A value of type string: a backslash is written as two, and a line break cannot stand.
QString stringValue(const QString &value)
{
    QString out = value;
    // Backslashes go first; otherwise those added for line breaks would be doubled as well.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return out;
}

} // namespace

QString desktopFolder()
{
    QString folder = configuredDesktop();
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Desktop");
    // A configured folder that does not exist gives an empty result; ~/Desktop is tried only when
    // nothing was configured.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString entryText(const QString &targetPath, const QString &name, const QString &workingDirectory)
{
    // Two layers of escaping follow, in this order. The name a$5% is first quoted as "a\$5%", then
    // becomes "a\$5%%", and stringValue() below writes it as "a\\$5%%"; a reader of the entry
    // undoes them in reverse.
    QString exec = quotedArgument(targetPath);
    exec.replace(QLatin1Char('%'), QStringLiteral("%%")); // field codes start with %
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + stringValue(name) + QLatin1Char('\n');
    text += QStringLiteral("Comment=Satış etiket istasyonu\n");
    text += QStringLiteral("Exec=") + stringValue(exec) + QLatin1Char('\n');
    if (!workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + stringValue(workingDirectory) + QLatin1Char('\n');
    text += QStringLiteral("Icon=printer\n"
                           "Terminal=false\n"
                           "Categories=Office;\n");
    return text;
}

QString Create_ShortCut(const QString &targetPath, const QString &folder, const QString &name,
                        const QString &workingDirectory, const QString &displayName)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("no Desktop folder");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".desktop");
    // The text goes to a temporary file that replaces the old entry only at commit(), so a failed
    // write leaves the earlier launcher intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    file.write(entryText(targetPath, displayName.isEmpty() ? name : displayName, workingDirectory)
                   .toUtf8());
    // QSaveFile remembers write errors and reports them here, so the result of write() need not be
    // checked.
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    // Desktops start only entries that are executable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ReadOther);
    return {};
}

} // namespace DesktopLauncher
