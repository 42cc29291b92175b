/*
 * Asks a network printer for its state over a TCP connection opened for that one question. ask
 * gets a non-blocking socket from connectTo, sends the question and hands the growing answer to
 * the caller's reader. A failed connection, a short send or an answer that never becomes whole all
 * end as nothing.
 */
#include "printer_state.h"

#include <QElapsedTimer>
#include <QUrl>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PrinterState
{
namespace
{

// A connected socket, or -1 after `timeoutMs`.
int connectTo(const QString &host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints,
                    &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // EINPROGRESS is the usual result on a non-blocking socket: the connection is still being
        // made, and poll waits for its outcome.
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A refused connection ends the wait too, so only SO_ERROR tells it from one that
        // succeeded.
        if (poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) ||
            error) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

} // namespace

std::optional<Fault> ask(const QByteArray &question, const AnswerReader &answer,
                         const QString &host, int port, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    const int fd = connectTo(host, port, timeoutMs);
    if (fd < 0)
        return std::nullopt;
    std::optional<Fault> fault;
    // Without MSG_NOSIGNAL, a connection the printer has closed could raise SIGPIPE and end the
    // process.
    if (send(fd, question.constData(), size_t(question.size()), MSG_NOSIGNAL) == question.size()) {
        QByteArray got;
        // Fault::None is a value as well, so an answer without trouble also ends the loop.
        while (!fault && waited.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(timeoutMs - waited.elapsed())) != 1)
                break;
            char buffer[512];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
            fault = answer(got);
        }
    }
    close(fd);
    return fault;
}

std::optional<std::pair<QString, int>> socketAddress(const QString &deviceUri)
{
    const QUrl url(deviceUri);
    if (url.scheme() != QLatin1String("socket") || url.host().isEmpty())
        return std::nullopt;
    return std::make_pair(url.host(), url.port(9100));
}

} // namespace PrinterState
