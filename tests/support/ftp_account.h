#pragma once

#include <QByteArray>
#include <QString>

// The account of the tests' FTP servers, from tests/scripts/ftp-account (CMake defines
// VELMORA_FTP_DEFAULT_*); the environment's VELMORA_FTP_* win.
namespace FtpFixture
{

inline const int kPort = qEnvironmentVariableIntValue("VELMORA_FTP_PORT") > 0
                             ? qEnvironmentVariableIntValue("VELMORA_FTP_PORT")
                             : QByteArray(VELMORA_FTP_DEFAULT_PORT).toInt();
inline const QString kUser =
    qEnvironmentVariable("VELMORA_FTP_USER", QString::fromUtf8(VELMORA_FTP_DEFAULT_USER));
inline const QString kPassword =
    qEnvironmentVariable("VELMORA_FTP_PASSWORD", QString::fromUtf8(VELMORA_FTP_DEFAULT_PASSWORD));

// The station's ftp.ini lines for the test server on 127.0.0.1.
inline QString ftpIni(int port = kPort)
{
    return QStringLiteral("[Ftp]\nFtpHost=127.0.0.1:%1\nFtpUser=%2\nFtpPassword=%3\n")
        .arg(port)
        .arg(kUser, kPassword);
}

} // namespace FtpFixture
