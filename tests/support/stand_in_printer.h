/*
 * Listens on a loopback port and serves one client from a background thread, which the destructor
 * waits for, so a test must connect to port() before the object goes out of scope.
 */
#pragma once

#include <QByteArray>

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A printer on 127.0.0.1 that takes one connection and answers its question with
// `answer` (nothing: it keeps quiet).
class StandInPrinter
{
  public:
    explicit StandInPrinter(QByteArray answer) : m_answer(std::move(answer))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, so the system picks a free one, which getsockname reads back.
        bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(m_listener, 1);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last because the thread reads m_listener and m_answer; a client that connects
        // before accept runs waits in the listen queue.
        m_thread = std::thread([this] {
            const int client = accept(m_listener, nullptr, nullptr);
            char question[16];
            (void)!recv(client, question, sizeof question, 0);
            if (!m_answer.isEmpty())
                (void)!send(client, m_answer.constData(), size_t(m_answer.size()), 0);
            usleep(1500 * 1000); // holds the line as a quiet printer does
            close(client);
        });
    }
    ~StandInPrinter()
    {
        // Joined before the close, as the thread may still be in accept on this descriptor.
        m_thread.join();
        close(m_listener);
    }
    int port() const { return m_port; }

  private:
    QByteArray m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
