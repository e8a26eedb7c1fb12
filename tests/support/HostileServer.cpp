/*
 * Runs every connection from the single thread in serve(), which polls the listener and the
 * clients and calls receive() and send() as their sockets become ready. Received bytes go through
 * the telnet reader, whose callbacks queue replies in m_answers; send() drains that queue and lets
 * produce() refill it with the mode's own stream. The client list belongs to that thread alone, so
 * it needs no lock; only the end flag and the connection count are atomic.
 */
#include "support/HostileServer.h"

#include "link/net/Telnet.h"
#include "link/net/TelnetReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace zelvano::test {
namespace {

using namespace net::telnet;

// Bounds one receive, one send and one produced piece. It is even, which DoubledIac relies on.
constexpr std::size_t kChunk = 65536;
// Also bounds how long an idle serve() takes to notice m_ending, and so how long the destructor
// waits.
constexpr int kPollMs = 20;
constexpr std::uint8_t kTerminalType = 24;
constexpr std::uint8_t kComPortAnswerOffset = 100;
constexpr std::uint8_t kFloodByte = 0x41;

// What one connection has seen of the client and owes it.
class Client final : public net::TelnetListener {
public:
    // Takes over the socket, which the destructor closes; a copy would close it twice.
    Client(int socket, Hostility how) : m_socket(socket), m_how(how) {}
    ~Client() override { ::close(m_socket); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    [[nodiscard]] int socket() const { return m_socket; }
    // With OptionToggles nothing is read, so the client's answers pile up in the socket buffers.
    [[nodiscard]] bool reads() const { return m_how != Hostility::OptionToggles; }
    [[nodiscard]] bool done() const { return m_done; }

    // Takes what the client sent; the end of its side ends the connection.
    void receive()
    {
        std::array<std::uint8_t, kChunk> chunk;
        const ssize_t got = ::recv(m_socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
        // Zero means the client has ended its side. The listed error codes only mean that nothing
        // could be read now; other errors end the connection.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            m_done = true;
            return;
        }
        // The other reading modes drop the bytes, so the client can keep sending but gets no
        // reply.
        if (got > 0 && agrees()) {
            m_reader.feed({chunk.data(), static_cast<std::size_t>(got)}, *this);
        }
    }

    // Sends the answers first, then as much of its own stream as the system takes.
    void send()
    {
        // Refilling only an empty queue puts negotiation answers ahead of the stream and keeps an
        // unread stream from growing in memory.
        if (m_answers.empty()) {
            produce();
        }
        while (!m_answers.empty()) {
            std::vector<std::uint8_t> bytes(
                m_answers.begin(),
                m_answers.begin() + static_cast<std::ptrdiff_t>(std::min(m_answers.size(), kChunk)));
            // MSG_NOSIGNAL turns a write to a broken connection into an error; otherwise SIGPIPE
            // could end the whole test process.
            const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent <= 0) {
                // A full send buffer is no end: what is left stays queued for the next POLLOUT.
                m_done = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
                return;
            }
            m_answers.erase(m_answers.begin(), m_answers.begin() + sent);
        }
    }

    // Decides whether serve() asks for POLLOUT. Asking with nothing to send would make poll()
    // return at once, round after round.
    [[nodiscard]] bool hasToSend() const { return !m_answers.empty() || streams(); }

private:
    [[nodiscard]] bool agrees() const
    {
        return m_how == Hostility::FloodAfterNegotiation || m_how == Hostility::DoubledIac;
    }

    [[nodiscard]] bool streams() const
    {
        switch (m_how) {
        case Hostility::OptionToggles:
        case Hostility::EndlessSubnegotiation:
        case Hostility::FloodBeforeNegotiation:
            return true;
        case Hostility::FloodAfterNegotiation:
            return m_agreed;
        case Hostility::DoubledIac:
            return m_agreed && m_iacSent < HostileServer::kDoubledIacBytes;
        case Hostility::Silent:
            break;
        }
        return false;
    }

    // The next piece of the server's own stream.
    void produce()
    {
        if (!streams()) {
            return;
        }
        switch (m_how) {
        case Hostility::OptionToggles:
            // 65536 / 6 gives 10922 rounds, or 65532 bytes, so each piece ends on a whole command.
            for (std::size_t i = 0; i < kChunk / 6; ++i) {
                m_answers.insert(m_answers.end(), {IAC, DO, kTerminalType, IAC, DONT, kTerminalType});
            }
            return;
        case Hostility::EndlessSubnegotiation:
            // The opening goes out once. The filler after it holds no IAC, so the client never
            // sees an end mark.
            if (!m_subnegotiationOpened) {
                m_answers.insert(m_answers.end(), {IAC, SB, kComPort});
                m_subnegotiationOpened = true;
            }
            m_answers.insert(m_answers.end(), kChunk, kFloodByte);
            return;
        case Hostility::FloodBeforeNegotiation:
        case Hostility::FloodAfterNegotiation:
            m_answers.insert(m_answers.end(), kChunk, kFloodByte);
            return;
        case Hostility::DoubledIac:
            // A piece is 32768 whole pairs, each standing for one data byte 0xFF; 160 pieces make
            // exactly kDoubledIacBytes, where streams() stops.
            m_answers.insert(m_answers.end(), kChunk, IAC);
            m_iacSent += kChunk;
            return;
        case Hostility::Silent:
            return;
        }
    }

    void onData(std::uint8_t) override {}
    void onOption(std::uint8_t verb, std::uint8_t option) override
    {
        // Only the client's offer of the com-port option is accepted; other options get no answer.
        if (verb == WILL && option == kComPort) {
            m_answers.insert(m_answers.end(), {IAC, DO, kComPort});
        }
    }
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override
    {
        if (option != kComPort || payload.empty()) {
            return;
        }
        std::vector<std::uint8_t> answer(payload.begin(), payload.end());
        // The first payload byte is the command and the rest its value, echoed unchanged: command
        // 1 comes back as 101 with the same value.
        answer[0] = static_cast<std::uint8_t>(answer[0] + kComPortAnswerOffset);
        std::vector<std::uint8_t> frame;
        appendSubnegotiation(frame, kComPort, answer);
        m_answers.insert(m_answers.end(), frame.begin(), frame.end());
        // The first com-port request is enough to start the stream; later ones are still answered.
        m_agreed = true;
    }

    int m_socket;
    Hostility m_how;
    net::TelnetReader m_reader;
    std::deque<std::uint8_t> m_answers;
    bool m_agreed = false;
    bool m_subnegotiationOpened = false;
    std::size_t m_iacSent = 0;
    bool m_done = false;
};

} // namespace

HostileServer::HostileServer(Hostility how)
    : m_how(how), m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
{
    // The port stays zero, so the system picks a free one, which getsockname() reads back.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&where), &length);
    ::listen(m_listener, 8);
    m_port = ntohs(where.sin_port);
    // Started last, when the listener and port are ready for serve() to use.
    m_thread = std::thread([this] { serve(); });
}

HostileServer::~HostileServer()
{
    // The thread must be joined before the listener is closed, since serve() polls and accepts on
    // it.
    m_ending = true;
    m_thread.join();
    ::close(m_listener);
}

void HostileServer::serve()
{
    std::vector<std::unique_ptr<Client>> clients;
    while (!m_ending) {
        // Rebuilt each round because the wanted events change. Slot 0 is the listener, and client
        // i sits in slot i + 1.
        std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
        for (const auto& client : clients) {
            const short events =
                static_cast<short>((client->reads() ? POLLIN : 0) | (client->hasToSend() ? POLLOUT : 0));
            watched.push_back({client->socket(), events, 0});
        }
        ::poll(watched.data(), watched.size(), kPollMs);
        if ((watched[0].revents & POLLIN) != 0) {
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (socket >= 0) {
                clients.push_back(std::make_unique<Client>(socket, m_how));
                ++m_connections;
            }
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // A client accepted in this round has no slot yet: with two watched clients the size
            // is 3, so index 2 gets no events until the next round.
            const short happened = watched.size() > i + 1 ? watched[i + 1].revents : short{0};
            if ((happened & (POLLIN | POLLHUP | POLLERR)) != 0 && clients[i]->reads()) {
                clients[i]->receive();
            }
            if ((happened & POLLOUT) != 0) {
                clients[i]->send();
            }
            // A client that never reads is let go when the connection breaks under it.
            if ((happened & (POLLHUP | POLLERR)) != 0 && !clients[i]->reads()) {
                // The send fails on the broken socket, and that sets m_done, as receive() is not
                // called for this client.
                clients[i]->send();
            }
        }
        // Erasing waits until the loop is over, since removing a client earlier would shift the
        // others away from their slots. Destroying the client closes its socket.
        std::erase_if(clients, [](const std::unique_ptr<Client>& client) { return client->done(); });
    }
}

} // namespace zelvano::test
