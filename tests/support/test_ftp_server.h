#pragma once

#include "ftp_account.h"

#include <QProcess>
#include <QString>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The FTP servers of the tests: the shared one that scripts/services/ftp starts
// (pyftpdlib on 127.0.0.1), and servers of a test's own (tests/scripts/test-ftp.py), with
// the station's account on both.
namespace FtpFixture
{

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

// tests/scripts/test-ftp.py on `port`, serving `root`, listening when this returns true.
inline bool startTestFtp(QProcess &server, int port, const QString &root,
                         const QStringList &options = {})
{
    server.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(VELMORA_TESTS_DIR "/scripts/test-ftp.py"),
                             QString::number(port), kUser, kPassword, root} +
                     options);
    return server.waitForStarted() && QTest::qWaitFor([port] { return listening(port); }, 10000);
}

} // namespace FtpFixture
