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

constexpr char kStx = '\x02', kEtx = '\x03', kXon = '\x11', kXoff = '\x13';

// ~HS's three framed strings, split into their fields.
std::optional<QList<QList<QByteArray>>> zplStrings(const QByteArray &bytes)
{
    QList<QList<QByteArray>> strings;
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
        // One byte: 0x01 head open, 0x02 paper jam, 0x04 out of paper, 0x08 out of ribbon,
        // 0x10 paused, 0x20 printing, 0x40 cover open, 0x80 temperature out of range. A
        // printer on flow control also sends XON and XOFF: those are no answer.
        const qsizetype at = [&bytes] {
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (bytes.at(i) != kXon && bytes.at(i) != kXoff)
                    return i;
            return qsizetype(-1);
        }();
        if (at < 0)
            return std::nullopt;
        const uchar state = uchar(bytes.at(at));
        if (state & 0x41)
            return Fault::HeadOpen;
        if (state & 0x04)
            return Fault::PaperOut;
        if (state & 0x02)
            return Fault::Jammed;
        if (state & 0x08)
            return Fault::RibbonOut;
        if (state & 0x80)
            return Fault::Overheated;
        if (state & 0x10)
            return Fault::Paused;
        return Fault::None;
    }
    case Language::EscPos: {
        // Each status byte has its fixed bits (0x02 and 0x10 set, 0x01 and 0x80 clear): a
        // byte without them is no answer, and is passed over.
        QByteArray status;
        for (const char b : bytes)
            if ((uchar(b) & 0x93) == 0x12)
                status += b;
        if (status.size() < 2)
            return std::nullopt;
        // Offline cause: 0x04 cover open, 0x08 paper fed by the button, 0x20 stopped at the
        // paper's end, 0x40 an error. Paper sensor: 0x0C near its end, 0x60 at its end.
        const uchar offline = uchar(status.at(0)), paper = uchar(status.at(1));
        if (offline & 0x04)
            return Fault::HeadOpen; // the cover
        if ((offline & 0x20) || (paper & 0x60) == 0x60)
            return Fault::PaperOut;
        if (offline & 0x40)
            return Fault::Error;
        return Fault::None;
    }
    case Language::Zpl: {
        const std::optional<QList<QList<QByteArray>>> strings = zplStrings(bytes);
        if (!strings)
            return std::nullopt;
        const auto flag = [&strings](int string, int field) {
            return strings->at(string).value(field).trimmed() == "1";
        };
        // The first string: 1 paper out, 2 paused, 9 RAM corrupt, 10 under and 11 over
        // temperature; the second: 2 head up, 3 ribbon out (in thermal transfer, 4).
        if (flag(1, 2))
            return Fault::HeadOpen; // head up
        if (flag(0, 1))
            return Fault::PaperOut;
        if (flag(1, 3) && flag(1, 4))
            return Fault::RibbonOut;
        if (flag(0, 10) || flag(0, 11))
            return Fault::Overheated;
        if (flag(0, 9))
            return Fault::Error;
        if (flag(0, 2))
            return Fault::Paused;
        return Fault::None;
    }
    }
    return Fault::None;
}

std::optional<Fault> ask(Language language, const QString &host, int port, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    const int fd = connectTo(host, port, timeoutMs);
    if (fd < 0)
        return std::nullopt;
    const QByteArray asked = question(language);
    std::optional<Fault> fault;
    if (send(fd, asked.constData(), size_t(asked.size()), MSG_NOSIGNAL) == asked.size()) {
        QByteArray got;
        while (!fault && waited.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(timeoutMs - waited.elapsed())) != 1)
                break;
            char buffer[512];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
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
