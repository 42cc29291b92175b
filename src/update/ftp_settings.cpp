#include "ftp_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString FtpSettings::defaultPath(const QString &applicationName)
{
    QString root = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (root.isEmpty())
        root = QDir::homePath() + QStringLiteral("/.config");
    return root + QLatin1Char('/') + applicationName + QStringLiteral("/ftp.ini");
}

std::optional<FtpSettings> FtpSettings::read(const QString &path, QString *problem)
{
    auto refuse = [problem](const QString &text) -> std::optional<FtpSettings> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return refuse(QStringLiteral("FTP ayar dosyası yok: %1").arg(path));
    const QFile::Permissions open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & open)
        return refuse(QStringLiteral("FTP ayar dosyasını başkaları da okuyabiliyor; indirme "
                                     "yapılmadı. Yalnızca sahibine açın: chmod 600 \"%1\"")
                          .arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return refuse(QStringLiteral("FTP ayar dosyası okunamadı: %1").arg(path));
    ini.beginGroup(QStringLiteral("Ftp"));
    FtpSettings s;
    s.host = ini.value(QStringLiteral("FtpHost")).toString().trimmed();
    s.user = ini.value(QStringLiteral("FtpUser")).toString();
    s.password = ini.value(QStringLiteral("FtpPassword")).toString();
    s.tls = ini.value(QStringLiteral("FtpTls"), false).toBool();
    if (s.host.isEmpty())
        return refuse(QStringLiteral("FTP ayar dosyasında FtpHost yok: %1").arg(path));
    return s;
}

QString FtpSettings::hostUrl() const
{
    if (host.left(6).toLower() == QLatin1String("ftp://"))
        return host;
    return QStringLiteral("ftp://") + host;
}
