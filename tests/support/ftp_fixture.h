#pragma once

#include "station_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The FTP server that scripts/services/ftp starts (pyftpdlib on 127.0.0.1) and the
// station's account for it.
namespace FtpFixture
{

inline const int kPort = qEnvironmentVariableIntValue("VELMORA_FTP_PORT") > 0
                             ? qEnvironmentVariableIntValue("VELMORA_FTP_PORT")
                             : 2121;
inline const QString kUser = qEnvironmentVariable("VELMORA_FTP_USER", QStringLiteral("velmora"));
inline const QString kPassword =
    qEnvironmentVariable("VELMORA_FTP_PASSWORD", QStringLiteral("Gizli-Şifre1"));

inline bool listening(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return up;
}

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
