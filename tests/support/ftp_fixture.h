#pragma once

#include "station_fixture.h"
#include "test_ftp_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The station's account for the test servers.
namespace FtpFixture
{

// The station's ftp.ini for `host` with `password`.
inline void writeFtpSettings(Station &s, const QString &host, const QString &password,
                             QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner,
                             const QString &moreLines = QString())
{
    QDir().mkpath(QFileInfo(s.ftpSettings).path());
    QFile ini(s.ftpSettings);
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write(QStringLiteral("[Ftp]\nFtpHost=%1\nFtpUser=%2\nFtpPassword=%3\n%4")
                  .arg(host, kUser, password, moreLines)
                  .toUtf8());
    ini.close();
    ini.setPermissions(permissions);
}

// The account on the test server.
inline void writeFtpSettings(Station &s)
{
    writeFtpSettings(s, QStringLiteral("127.0.0.1:%1").arg(kPort), kPassword);
}

} // namespace FtpFixture
