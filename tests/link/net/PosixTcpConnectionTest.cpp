/*
 * Runs the TCP connection against real sockets on the loopback interface: transfer both ways, name
 * and IPv6 lookup, and the ways a connect can fail. A connect returns either a connection or an
 * error text. Once connected, receiving does not block, so a caller waits for readability first
 * and then reads. The tests that need a connect to hang fill a listener's queue with a client that
 * is never accepted and keep that client alive meanwhile.
 */
#include "link/net/PosixTcpConnection.h"
#include "link/LongWait.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace zelvano::net {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

using test::LoopbackListener;

NetAddress addressOf(const LoopbackListener& listener)
{
    return {"127.0.0.1", listener.port()};
}

TEST(PosixTcpConnection, CarriesBytesBothWaysWithoutWaitingAndSeesTheEnd)
{
    const LoopbackListener listener;
    TcpConnectResult connected = connectTcp(addressOf(listener), 1s);
    ASSERT_NE(connected.connection, nullptr) << connected.error;
    TcpConnection& connection = *connected.connection;
    const int server = listener.accept();
    ASSERT_GE(server, 0);

    std::array<std::uint8_t, 8> buffer{};
    // Receive tells two cases apart: 0 means nothing has come yet, nullopt means the peer has
    // ended the connection.
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), 0u) << "nothing queued: 0 at once";
    const std::array<std::uint8_t, 3> request{0x3F, 0x00, 0xC1};
    EXPECT_EQ(connection.send(request.data(), request.size()), 3u);
    std::array<std::uint8_t, 3> atServer{};
    // MSG_WAITALL holds the call until three bytes are there, as TCP may deliver them in pieces.
    EXPECT_EQ(::recv(server, atServer.data(), atServer.size(), MSG_WAITALL), 3);
    EXPECT_EQ(atServer, request);

    // The length is given explicitly because the data contains a zero byte, at which a string
    // length would stop.
    EXPECT_EQ(::send(server, "\xC0\x00\x03", 3, 0), 3);
    connection.waitUntilReadable(1s);
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), 3u);

    ::close(server);
    // The peer's end makes the socket readable, so the wait returns early although no data comes;
    // the receive after it then reports the end.
    const auto before = steady_clock::now();
    connection.waitUntilReadable(1s);
    EXPECT_LT(steady_clock::now() - before, 500ms) << "the end wakes the wait";
    EXPECT_EQ(connection.receive(buffer.data(), buffer.size()), std::nullopt);
}

TEST(PosixTcpConnection, ReachesAHostByNameAndByIpv6Address)
{
    const LoopbackListener listener;
    TcpConnectResult byName = connectTcp({"localhost", listener.port()}, 1s);
    EXPECT_NE(byName.connection, nullptr) << byName.error;

    const int socket6 = ::socket(AF_INET6, SOCK_STREAM, 0);
    // The address starts zeroed, so the bind asks for port 0 and the system picks a free one.
    // getsockname reads it back for the connect.
    sockaddr_in6 where{};
    where.sin6_family = AF_INET6;
    where.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof where;
    if (socket6 < 0 || ::bind(socket6, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        ::close(socket6);
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    ::getsockname(socket6, reinterpret_cast<sockaddr*>(&where), &length);
    ::listen(socket6, 1);
    // No accept is needed: the system completes the handshake for a listening socket by itself.
    TcpConnectResult byAddress = connectTcp({"::1", ntohs(where.sin6_port)}, 1s);
    EXPECT_NE(byAddress.connection, nullptr) << byAddress.error;
    ::close(socket6);
}

TEST(PosixTcpConnection, NamesTheSystemsReasonWhenNoConnectionComes)
{
    std::uint16_t closedPort = 0;
    {
        // The inner scope ends the listener but keeps its number, which gives a port that was free
        // a moment ago and has nobody listening.
        const LoopbackListener gone;
        closedPort = gone.port();
    }
    const TcpConnectResult refused = connectTcp({"127.0.0.1", closedPort}, 1s);
    EXPECT_EQ(refused.connection, nullptr);
    EXPECT_EQ(refused.error, "Connection refused");

    // The top-level domain .invalid is reserved and never resolves. The text depends on the
    // system's resolver, so it is only required not to be empty.
    const TcpConnectResult unknown = connectTcp({"no-such-host.invalid", 2001}, 1s);
    EXPECT_EQ(unknown.connection, nullptr);
    EXPECT_FALSE(unknown.error.empty());
}

TEST(PosixTcpConnection, AServerThatTakesNoConnectionFailsWithinTheBound)
{
    // A backlog of none, filled by a first client that is never accepted: the system drops the
    // next client's requests, as a host that does not answer.
    const LoopbackListener full(0);
    // This connection has to live until the test ends, since it is what occupies the queue.
    TcpConnectResult first = connectTcp(addressOf(full), 1s);
    ASSERT_NE(first.connection, nullptr) << first.error;

    const auto before = steady_clock::now();
    const TcpConnectResult second = connectTcp(addressOf(full), 300ms);
    const auto took = steady_clock::now() - before;
    EXPECT_EQ(second.connection, nullptr);
    EXPECT_EQ(second.error, "keine Antwort innerhalb von 300 ms");
    EXPECT_GE(took, 290ms);
    EXPECT_LT(took, 1s);
}

TEST(PosixTcpConnection, AConnectThatWaitsEndsAtAStopRequest)
{
    const LoopbackListener full(0);
    TcpConnectResult first = connectTcp(addressOf(full), 1s);
    ASSERT_NE(first.connection, nullptr) << first.error;

    int checks = 0;
    // The stop condition turns true at its third call, so the connect must ask repeatedly while it
    // waits. Ending within 1 s shows that the 3 s limit was not what ended it.
    const ScopedLongWaitStop stop([&] { return ++checks >= 3; });
    const auto before = steady_clock::now();
    const TcpConnectResult second = connectTcp(addressOf(full), 3s);
    EXPECT_EQ(second.connection, nullptr);
    EXPECT_EQ(second.error, "abgebrochen");
    EXPECT_LT(steady_clock::now() - before, 1s);
}

} // namespace
} // namespace zelvano::net
