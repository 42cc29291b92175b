#include "station_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const QString kLockFile = QStringLiteral(".velmora-istasyon.lock");
const QByteArray kComeForward = QByteArrayLiteral("one\n");
} // namespace

StationLock::StationLock(const QString &catalogueFolder, QObject *parent)
    : QObject(parent), m_folder(QDir(catalogueFolder).absolutePath())
{
}

StationLock::~StationLock()
{
    release();
}

void StationLock::release()
{
    delete std::exchange(m_server, nullptr);
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1)); // lets go of the lock
}

// The same folder gives the same name for every start of the same user; the socket lies
// in the user's runtime folder when there is one.
QString StationLock::serverName() const
{
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(m_folder), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    const QString name =
        QStringLiteral("velmora-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() || !QDir(runtime).exists() ? name : runtime + QLatin1Char('/') + name;
}

// The lock file: in the catalogue folder, so that every user of the folder meets it; in a
// folder no one may write (a locked copy), one the folder's read lock can hold instead, or
// else one of this user's, named after the folder.
int StationLock::openLockFile(QString *problem) const
{
    const QByteArray inFolder = QFile::encodeName(QDir(m_folder).filePath(kLockFile));
    int fd = ::open(inFolder.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    fd = ::open(inFolder.constData(), O_RDONLY | O_CLOEXEC); // flock needs no write right
    if (fd >= 0)
        return fd;
    QString own = serverName() + QStringLiteral(".lock");
    if (QFileInfo(own).isRelative())
        own = QDir::temp().filePath(own);
    fd = ::open(QFile::encodeName(own).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && problem)
        *problem = why;
    return fd;
}

bool StationLock::claim(QString *problem)
{
    const int fd = openLockFile(problem);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName()); // a socket of a station that has ended
    if (!m_server->listen(serverName()))
        qWarning("A later start cannot call this station forward: %s",
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (caller->readAll() == kComeForward) {
                    caller->write("ok\n");
                    caller->flush();
                    emit calledForward();
                }
            });
        }
    });
    return true;
}

bool StationLock::callHolder(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kComeForward);
    return socket.waitForBytesWritten(timeoutMs) && socket.waitForReadyRead(timeoutMs) &&
           socket.readAll().startsWith("ok");
}
