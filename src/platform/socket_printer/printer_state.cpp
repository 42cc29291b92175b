/*
 * Learns a network printer's fault through one short exchange over TCP. ask connects, sends the
 * bytes question gives for the language, and after each read passes the whole reply so far to
 * answer, until that yields a state or the exchange ends. An empty result means nothing usable was
 * learnt, while Fault::None is a real reply with none of the tested faults in it.
 */
#include "printer_state.h"

#include <QElapsedTimer>
#include <QList>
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

constexpr char kStx = '\x02', kEtx = '\x03';

// ~HS's three framed strings, split into their fields.
std::optional<QList<QList<QByteArray>>> zplStrings(const QByteArray &bytes)
{
    QList<QList<QByteArray>> strings;
    // Each round starts past the last ETX, so line ends between the frames are skipped. A missing
    // STX or ETX means the reply is still incomplete.
    for (qsizetype from = 0; strings.size() < 3;) {
        const qsizetype start = bytes.indexOf(kStx, from);
        const qsizetype end = start < 0 ? -1 : bytes.indexOf(kEtx, start);
        if (end < 0)
            return std::nullopt;
        strings << bytes.mid(start + 1, end - start - 1).split(',');
        from = end + 1;
    }
    return strings;
}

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
        // Non-blocking, so that connect returns at once with EINPROGRESS and the poll below does
        // the waiting.
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // poll also reports a refused connection as writable; SO_ERROR tells the two apart.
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

QByteArray question(Language language)
{
    switch (language) {
    case Language::Tspl:
        return QByteArray("\x1b!?", 3);
    case Language::EscPos:
        return QByteArray("\x10\x04\x02\x10\x04\x04", 6); // offline cause, paper sensor
    case Language::Zpl:
        return QByteArray("~HS");
    }
    return {};
}

std::optional<Fault> answer(Language language, const QByteArray &bytes)
{
    switch (language) {
    case Language::Tspl: {
        if (bytes.isEmpty())
            return std::nullopt;
        // Several bits may be set at once and the first test that matches wins: 0x06 has both 0x04
        // and 0x02 and gives PaperOut, not Jammed.
        const uchar state = uchar(bytes.at(0));
        if (state & 0x01)
            return Fault::HeadOpen;
        if (state & 0x04)
            return Fault::PaperOut;
        if (state & 0x02)
            return Fault::Jammed;
        if (state & 0x10)
            return Fault::Paused;
        return Fault::None;
    }
    case Language::EscPos: {
        if (bytes.size() < 2)
            return std::nullopt;
        const uchar offline = uchar(bytes.at(0)), paper = uchar(bytes.at(1));
        if (offline & 0x04)
            return Fault::HeadOpen; // the cover
        // Both paper bits must be set: 0x72 & 0x60 is 0x60 and counts as out, 0x32 & 0x60 is 0x20
        // and does not.
        if ((offline & 0x20) || (paper & 0x60) == 0x60)
            return Fault::PaperOut;
        return Fault::None;
    }
    case Language::Zpl: {
        const std::optional<QList<QList<QByteArray>>> strings = zplStrings(bytes);
        if (!strings)
            return std::nullopt;
        // Counts strings and fields from 0. A field the printer left out reads as empty, hence as
        // not set.
        const auto flag = [&strings](int string, int field) {
            return strings->at(string).value(field).trimmed() == "1";
        };
        if (flag(1, 2))
            return Fault::HeadOpen; // head up
        if (flag(0, 1))
            return Fault::PaperOut;
        if (flag(0, 2))
            return Fault::Paused;
        return Fault::None;
    }
    }
    return Fault::None;
}

std::optional<Fault> ask(Language language, const QString &host, int port, int timeoutMs)
{
    // Started before connecting, so that time comes off the wait for the answer: of 1000 ms, 300
    // spent connecting leave 700.
    QElapsedTimer waited;
    waited.start();
    const int fd = connectTo(host, port, timeoutMs);
    if (fd < 0)
        return std::nullopt;
    const QByteArray asked = question(language);
    std::optional<Fault> fault;
    // MSG_NOSIGNAL turns a connection the printer has closed into an error here; without it
    // SIGPIPE could end the program.
    if (send(fd, asked.constData(), size_t(asked.size()), MSG_NOSIGNAL) == asked.size()) {
        QByteArray got;
        while (!fault && waited.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(timeoutMs - waited.elapsed())) != 1)
                break;
            char buffer[512];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // Closed or failed before the reply was whole: fault is still empty and is returned
            // so.
            if (n <= 0)
                break;
            got.append(buffer, n);
            fault = answer(language, got);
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
