/*
 * Checks the Winsock connection against real sockets on the loopback, with the listener and the
 * client on the same thread. The tests cover the transfer both ways, the end of a connection, a
 * host given by name, and the error text when no connection comes. Time limits are set well below
 * the bounds passed in, so a result that came from a timeout fails.
 */
#include "link/net/WinsockTcpConnection.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <chrono>

namespace zelvano::net {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// A listening socket on a free port of the IPv4 loopback; connectWinsock has started Winsock by
// the time the test makes one (its first connect comes first).
class WinsockListener {
public:
    // Winsock counts its starts, so this one and the WSACleanup in the destructor form a pair of
    // their own, whatever the connection under test does.
    WinsockListener()
    {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The port stays 0, which lets the system pick a free one at bind; getsockname then reads
        // back which one it was.
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof where;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&where), sizeof where);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&where), &length);
        ::listen(m_socket, 4);
        m_port = ntohs(where.sin_port);
    }
    ~WinsockListener()
    {
        ::closesocket(m_socket);
        ::WSACleanup();
    }
    WinsockListener(const WinsockListener&) = delete;
    WinsockListener& operator=(const WinsockListener&) = delete;

    [[nodiscard]] std::uint16_t port() const { return m_port; }
    [[nodiscard]] SOCKET accept() const { return ::accept(m_socket, nullptr, nullptr); }

private:
    SOCKET m_socket = INVALID_SOCKET;
    std::uint16_t m_port = 0;
};

TEST(WinsockTcpConnection, CarriesBytesBothWaysWithoutWaitingAndSeesTheEnd)
{
    const WinsockListener listener;
    // This succeeds before accept() is called, because the system completes the handshake for a
    // listening socket and keeps the connection in its backlog.
    TcpConnectResult connected = connectWinsock({"127.0.0.1", listener.port()}, 1s);
    ASSERT_NE(connected.connection, nullptr) << connected.error;
    TcpConnection& connection = *connected.connection;
    const SOCKET server = listener.accept();
    ASSERT_NE(server, INVALID_SOCKET);

    std::array<std::uint8_t, 8> buffer{};
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), 0u) << "nothing queued: 0 at once";
    const std::array<std::uint8_t, 3> request{0x3F, 0x00, 0xC1};
    EXPECT_EQ(connection.send(request.data(), request.size()), 3u);
    std::array<char, 3> atServer{};
    // TCP may deliver the three bytes in parts; MSG_WAITALL makes this one call wait for them all.
    EXPECT_EQ(::recv(server, atServer.data(), static_cast<int>(atServer.size()), MSG_WAITALL), 3);
    // In a signed char 0xC1 reads as -63, so the comparison needs the cast.
    EXPECT_EQ(static_cast<std::uint8_t>(atServer[2]), 0xC1);

    // The length is given explicitly because the second byte is zero, which would end a C string
    // after one byte.
    EXPECT_EQ(::send(server, "\xC0\x00\x03", 3, 0), 3);
    connection.waitUntilReadable(1s);
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), 3u);

    ::closesocket(server);
    const auto before = steady_clock::now();
    connection.waitUntilReadable(1s);
    EXPECT_LT(steady_clock::now() - before, 500ms) << "the end wakes the wait";
    // The end is nullopt, unlike the 0 for a quiet line at the start of this test.
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), std::nullopt);
}

TEST(WinsockTcpConnection, ReachesAHostByName)
{
    const WinsockListener listener;
    // The name may also stand for the IPv6 loopback, where this listener does not listen, so the
    // IPv4 address has to be tried too.
    const TcpConnectResult byName = connectWinsock({"localhost", listener.port()}, 1s);
    EXPECT_NE(byName.connection, nullptr) << byName.error;
}

TEST(WinsockTcpConnection, NamesTheSystemsReasonWhenNoConnectionComes)
{
    std::uint16_t closedPort = 0;
    {
        // The listener closes at the end of this scope, which leaves a port number that was valid
        // a moment ago and now has nobody listening.
        const WinsockListener gone;
        closedPort = gone.port();
    }
    const auto before = steady_clock::now();
    const TcpConnectResult refused = connectWinsock({"127.0.0.1", closedPort}, 2s);
    EXPECT_EQ(refused.connection, nullptr);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_NE(refused.error, "keine Antwort innerhalb von 2 s") << "a refusal is no silence";
    // Below the 2 s bound, so the attempt ended with the refusal and not by running out of time.
    EXPECT_LT(steady_clock::now() - before, 1900ms);

    // The top-level domain "invalid" is reserved and does not resolve, so this fails at the name
    // lookup.
    const TcpConnectResult unknown = connectWinsock({"no-such-host.invalid", 2001}, 1s);
    EXPECT_EQ(unknown.connection, nullptr);
    EXPECT_FALSE(unknown.error.empty());
}

} // namespace
} // namespace zelvano::net
