#include "support/DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace zelvano::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 65536;
// What one turn takes from a side at most, so a side that floods cannot hold the other.
constexpr int kChunksPerTurn = 16;
constexpr int kIdlePollMs = 100;

// Bytes on their way, due at the far side at a time; empty bytes stand for the end of the side.
struct Held {
    Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    bool end = false;
};

// One direction of a connection: read from one socket, held, written to the other.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Held> held;
    std::size_t sentOfFront = 0;
    bool fromEnded = false;
    bool delivered = false;
};

struct Pair {
    int client = -1;
    int server = -1;
    Direction up;   // client to server
    Direction down; // server to client
    bool broken = false;

    ~Pair()
    {
        ::close(client);
        ::close(server);
    }
};

void setNonBlocking(int socket)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
}

// A close that sends a reset instead of the orderly end.
void resetOnClose(int socket)
{
    const linger abrupt{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
}

int connectTo(std::uint16_t port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        ::close(socket);
        return -1;
    }
    setNonBlocking(socket);
    return socket;
}

// Takes what the source has; false when the connection broke.
bool take(Direction& direction, std::chrono::milliseconds delay)
{
    std::array<std::uint8_t, kChunk> chunk;
    for (int turn = 0; turn < kChunksPerTurn; ++turn) {
        const ssize_t got = ::recv(direction.from, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got > 0) {
            direction.held.push_back(
                {Clock::now() + delay, std::vector<std::uint8_t>(chunk.begin(), chunk.begin() + got), false});
            continue;
        }
        if (got == 0) {
            direction.fromEnded = true;
            direction.held.push_back({Clock::now() + delay, {}, true});
            return true;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
}

// Passes on what is due; false when the connection broke.
bool deliver(Direction& direction)
{
    while (!direction.held.empty() && direction.held.front().due <= Clock::now()) {
        Held& front = direction.held.front();
        if (front.end) {
            ::shutdown(direction.to, SHUT_WR);
            direction.delivered = true;
            direction.held.pop_front();
            continue;
        }
        const ssize_t sent = ::send(direction.to, front.bytes.data() + direction.sentOfFront,
                                    front.bytes.size() - direction.sentOfFront, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        direction.sentOfFront += static_cast<std::size_t>(sent);
        if (direction.sentOfFront < front.bytes.size()) {
            return true;
        }
        direction.sentOfFront = 0;
        direction.held.pop_front();
    }
    return true;
}

} // namespace

DelayRelay::DelayRelay(std::uint16_t targetPort, std::chrono::milliseconds oneWay)
    : m_targetPort(targetPort), m_oneWay(oneWay), m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&where), sizeof where);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&where), &length);
    ::listen(m_listener, 8);
    m_port = ntohs(where.sin_port);
    ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK);
    m_thread = std::thread([this] { serve(); });
}

DelayRelay::~DelayRelay()
{
    ::close(m_wake[1]);
    m_thread.join();
    ::close(m_wake[0]);
    ::close(m_listener);
}

void DelayRelay::cut()
{
    const std::uint8_t wake = 1;
    m_cuts.fetch_add(1);
    (void)!::write(m_wake[1], &wake, 1);
}

void DelayRelay::serve()
{
    std::vector<std::unique_ptr<Pair>> pairs;
    int cutsSeen = 0;
    for (;;) {
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(kIdlePollMs);
        for (const auto& pair : pairs) {
            for (Direction* direction : {&pair->up, &pair->down}) {
                if (!direction->held.empty()) {
                    next = std::min(next, direction->held.front().due);
                }
                // A socket poll need not watch is left out, or its hang-up would wake it at once.
                watched.push_back({direction->fromEnded ? -1 : direction->from, POLLIN, 0});
                watched.push_back({direction->sentOfFront > 0 ? direction->to : -1, POLLOUT, 0});
            }
        }
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        ::poll(watched.data(), watched.size(), static_cast<int>(std::max<std::int64_t>(waitMs, 0)));

        if (watched[0].revents != 0) {
            std::uint8_t drained[16];
            if (::read(m_wake[0], drained, sizeof drained) == 0) {
                for (const auto& pair : pairs) {
                    resetOnClose(pair->client);
                    resetOnClose(pair->server);
                }
                return;
            }
        }
        if (const int cuts = m_cuts.load(); cuts != cutsSeen) {
            cutsSeen = cuts;
            for (const auto& pair : pairs) {
                resetOnClose(pair->client);
                resetOnClose(pair->server);
            }
            pairs.clear();
        }
        if ((watched[1].revents & POLLIN) != 0) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_targetPort) : -1;
            if (server < 0) {
                if (client >= 0) {
                    resetOnClose(client);
                    ::close(client);
                }
            } else {
                setNonBlocking(client);
                auto pair = std::make_unique<Pair>();
                pair->client = client;
                pair->server = server;
                pair->up.from = client;
                pair->up.to = server;
                pair->down.from = server;
                pair->down.to = client;
                pairs.push_back(std::move(pair));
            }
        }
        for (const auto& pair : pairs) {
            for (Direction* direction : {&pair->up, &pair->down}) {
                if (!direction->fromEnded && !take(*direction, m_oneWay)) {
                    pair->broken = true;
                }
                if (!deliver(*direction)) {
                    pair->broken = true;
                }
            }
        }
        // A broken side is passed on as a reset; a pair both of whose ends have arrived is done.
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& pair) {
            if (pair->broken) {
                resetOnClose(pair->client);
                resetOnClose(pair->server);
                return true;
            }
            return pair->up.delivered && pair->down.delivered;
        });
    }
}

} // namespace zelvano::test
