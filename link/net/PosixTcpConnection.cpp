/*
 * Opens a TCP connection within a time limit and wraps its socket for non-blocking transfers.
 * connectTcp resolves the host and tries its addresses in turn until one connects, all against one
 * deadline; the socket then passes to a connection object, which closes it when destroyed. In send
 * and receive a count of 0 means "not now" and an empty optional means the connection is lost, so
 * a caller waits with the waitUntil methods after a 0 and tries again.
 */
#include "link/net/PosixTcpConnection.h"

#include "link/LongWait.h"
#include "link/net/DurationText.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelvano::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kConnectStoppedText = "abgebrochen";

class PosixTcpConnection final : public TcpConnection {
public:
    explicit PosixTcpConnection(int socket) : m_socket(socket) {}
    ~PosixTcpConnection() override { ::close(m_socket); }
    PosixTcpConnection(const PosixTcpConnection&) = delete;
    PosixTcpConnection& operator=(const PosixTcpConnection&) = delete;

    std::optional<std::size_t> send(const std::uint8_t* data, std::size_t count) override
    {
        for (;;) {
            // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error;
            // without it SIGPIPE could end the process. Fewer bytes than asked may be taken, and
            // the caller has to send the rest.
            const ssize_t sent = ::send(m_socket, data, count, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent >= 0) {
                return static_cast<std::size_t>(sent);
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return 0;
            }
            if (errno != EINTR) {
                return std::nullopt;
            }
        }
    }

    std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t maxCount) override
    {
        for (;;) {
            const ssize_t got = ::recv(m_socket, buffer, maxCount, MSG_DONTWAIT);
            if (got > 0) {
                return static_cast<std::size_t>(got);
            }
            // On a stream socket, 0 means the peer has finished sending. A request for zero bytes
            // would give the same result, so maxCount must be above 0.
            if (got == 0) {
                return std::nullopt;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return 0;
            }
            if (errno != EINTR) {
                return std::nullopt;
            }
        }
    }

    void waitUntilReadable(std::chrono::milliseconds bound) override { wait(POLLIN, bound); }
    void waitUntilWritable(std::chrono::milliseconds bound) override { wait(POLLOUT, bound); }
    // Shuts down the sending half only, so what the server still sends can be received until the
    // object closes the socket.
    void endSending() override { ::shutdown(m_socket, SHUT_WR); }

private:
    void wait(short events, std::chrono::milliseconds bound)
    {
        // poll takes a negative time as "wait for ever", so a negative bound becomes 0. The result
        // is dropped: the wait may end early, and the caller learns from its next send or receive
        // whether anything changed.
        pollfd entry{m_socket, events, 0};
        ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(bound.count(), 0)));
    }

    int m_socket;
};

std::string systemText(int error)
{
    return std::strerror(error);
}

// One attempt on one of the host's addresses: its socket, or the reason it did not connect.
int connectOne(const addrinfo& address, Clock::time_point deadline, std::chrono::milliseconds bound,
               std::string& error)
{
    const int socket =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (socket < 0) {
        error = systemText(errno);
        return -1;
    }
    int failure = ::connect(socket, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    // A non-blocking connect usually returns before the handshake is done; the socket turns
    // writable once it has succeeded or failed.
    if (failure == EINPROGRESS) {
        pollfd entry{socket, POLLOUT, 0};
        int ready = 0;
        // In slices, so the program does its own work while a far host takes its time.
        for (;;) {
            // Rounded up, so a last 0.4 ms is waited for as 1 ms and does not count as time run
            // out.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                ready = 0;
                break;
            }
            ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kLongWaitSlice).count()));
            if (ready > 0 || (ready < 0 && errno != EINTR)) {
                break;
            }
            duringLongWait();
            if (longWaitStopped()) {
                ::close(socket);
                error = kConnectStoppedText;
                return -1;
            }
        }
        // Writable alone does not mean connected: SO_ERROR holds the outcome of the handshake, and
        // 0 is success.
        socklen_t length = sizeof failure;
        if (ready <= 0) {
            failure = ETIMEDOUT;
        } else if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
            failure = errno;
        }
    }
    if (failure != 0) {
        error =
            failure == ETIMEDOUT ? "keine Antwort innerhalb von " + durationText(bound) : systemText(failure);
        ::close(socket);
        return -1;
    }
    const int noDelay = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return socket;
}

} // namespace

TcpConnectResult connectTcp(const NetAddress& address, std::chrono::milliseconds bound)
{
    // Taken before the name lookup, so the lookup and all addresses share the bound: if they have
    // used 2000 of 3000 ms, the next address has 1000 ms left.
    const Clock::time_point deadline = Clock::now() + bound;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(address.port);
    if (const int failure = ::getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found);
        failure != 0) {
        return {nullptr, failure == EAI_SYSTEM ? systemText(errno) : ::gai_strerror(failure)};
    }
    std::string error;
    int socket = -1;
    for (const addrinfo* candidate = found; candidate != nullptr && socket < 0;
         candidate = candidate->ai_next) {
        socket = connectOne(*candidate, deadline, bound, error);
    }
    ::freeaddrinfo(found);
    if (socket < 0) {
        // Each failed attempt overwrites the text, so the reason given is that of the last address
        // tried.
        return {nullptr, error};
    }
    return {std::make_unique<PosixTcpConnection>(socket), {}};
}

} // namespace zelvano::net
