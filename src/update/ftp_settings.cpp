/*
 * Reads the update's FTP account from a settings file and turns its host into a URL. The read
 * checks in order that the file exists, that group and others have no access to it and that it
 * opens; only then does ftpSection split its bytes into the keys and values that fill the fields.
 * The first check that fails ends the reading with a message and no settings, so a caller never
 * gets a half-filled account.
 */
#include "ftp_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{

// The keys of the [Ftp] section (or of lines before any section), each value exactly as
// written after the first "=".
QHash<QString, QString> ftpSection(const QByteArray &content)
{
    QHash<QString, QString> values;
    bool inFtp = true;
    for (QByteArray line : content.split('\n')) {
        // Values are not trimmed here, so the carriage return of a CRLF file would otherwise end
        // up in the password.
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';'))
            continue;
        if (trimmed.startsWith('[')) {
            // The match is exact: [ftp] ends the section, and a later [Ftp] opens it again.
            inFtp = trimmed == "[Ftp]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inFtp || equals < 0)
            continue;
        // A key given twice keeps its last value.
        values.insert(QString::fromUtf8(line.left(equals).trimmed()),
                      QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

} // namespace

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
    // One bit is enough: mode 0640 is refused, 0600 passes.
    if (info.permissions() & open)
        return refuse(QStringLiteral("FTP ayar dosyasını başkaları da okuyabiliyor; indirme "
                                     "yapılmadı. Yalnızca sahibine açın: chmod 600 \"%1\"")
                          .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("FTP ayar dosyası okunamadı: %1").arg(path));
    const QHash<QString, QString> values = ftpSection(file.readAll());
    FtpSettings s;
    s.host = values.value(QStringLiteral("FtpHost")).trimmed();
    s.user = values.value(QStringLiteral("FtpUser")).trimmed();
    // Not trimmed like the other values, since spaces may belong to the password: "FtpPassword=
    // a=b" gives " a=b".
    s.password = values.value(QStringLiteral("FtpPassword"));
    // TRUE counts too, with or without spaces around it; a missing key, 1 or yes leaves TLS off.
    s.tls = values.value(QStringLiteral("FtpTls"))
                .trimmed()
                .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (s.host.isEmpty())
        return refuse(QStringLiteral("FTP ayar dosyasında FtpHost yok: %1").arg(path));
    if (const QString ca = values.value(QStringLiteral("FtpCaFile")).trimmed(); !ca.isEmpty()) {
        // An absolute path comes through unchanged.
        s.caFile = info.dir().absoluteFilePath(ca);
        if (!QFileInfo(s.caFile).isFile())
            return refuse(QStringLiteral("FtpCaFile ile verilen sertifika dosyası yok: %1; "
                                         "indirme yapılmadı.")
                              .arg(s.caFile));
    }
    return s;
}

QString FtpSettings::hostUrl() const
{
    // Only the test ignores case: a prefix in capitals is returned as written.
    if (host.left(6).toLower() == QLatin1String("ftp://"))
        return host;
    return QStringLiteral("ftp://") + host;
}
