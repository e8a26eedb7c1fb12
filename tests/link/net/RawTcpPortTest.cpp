/*
 * Checks the port that carries bytes over a plain TCP connection, with no telnet layer to escape
 * data or to carry settings and line signals. The fixture joins a port to a scripted server: a
 * test queues what the server sends and compares what arrived there. Opening comes first, as the
 * other operations work on the open connection. When the server ends it, the port closes itself
 * and puts the server's last words into its error text.
 */
#include "link/net/RawTcpPort.h"
#include "ScriptedServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr char kDevice[] = "socket://127.0.0.1:4001";
constexpr net::RawTcpTimeouts kShortTimeouts{50ms, 20ms};

class RawNetworkPort : public ::testing::Test {
protected:
    void openPort() { ASSERT_TRUE(port.open(kDevice, 19200)) << port.lastError(); }
    // One call returns at most 256 bytes, and an empty result when nothing is queued.
    Bytes readAll()
    {
        Bytes got(256);
        got.resize(port.read(got.data(), got.size()));
        return got;
    }

    // Must be declared before the port, whose initializer already uses the server; members are
    // built in the order of their declaration.
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    net::RawTcpPort port{scriptedConnector(server), kShortTimeouts};
};

TEST_F(RawNetworkPort, OpensWithoutSendingAndPassesEveryByteAsItIs)
{
    openPort();
    EXPECT_TRUE(server->sent.empty()) << "no settings, no telnet";
    EXPECT_TRUE(port.open(kDevice, 9600)) << "a second open changes nothing";
    EXPECT_EQ(server->connections, 1);

    // 0xFF is the telnet escape byte, which the RFC 2217 port sends twice; here four bytes in must
    // be four bytes out.
    const Bytes request{0x3F, 0xFF, 0x00, 0xC1};
    EXPECT_EQ(port.write(request.data(), request.size()), request.size());
    EXPECT_EQ(server->sent, request) << "0xFF is not doubled";
    server->queue({0xC0, 0xFF, 0x01});
    EXPECT_TRUE(port.waitForInput(100));
    // A buffer smaller than the input takes the first two of the three bytes. The third stays
    // queued for the next read, and the one after that finds nothing.
    std::array<std::uint8_t, 2> two{};
    EXPECT_EQ(port.read(two.data(), two.size()), 2u);
    EXPECT_EQ(two, (std::array<std::uint8_t, 2>{0xC0, 0xFF}));
    EXPECT_EQ(readAll(), Bytes{0x01});
    EXPECT_EQ(readAll(), Bytes{});
}

TEST_F(RawNetworkPort, HoldsNoBreakAndSwitchesNoLinesAndSaysSo)
{
    openPort();
    EXPECT_FALSE(port.carriesLineSignals());
    EXPECT_FALSE(port.setRts(true));
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_FALSE(port.setBreak());
    EXPECT_EQ(port.lastError(), "Der Port 127.0.0.1:4001 ist ein roher TCP-Port: er sendet keinen Break.");
    EXPECT_FALSE(port.clearBreak());
    // The refusals are decided locally: nothing reaches the server, and the connection stays open.
    EXPECT_TRUE(server->sent.empty());
    EXPECT_TRUE(port.isOpen());
}

TEST_F(RawNetworkPort, PurgeDropsWhatHasComeSoFar)
{
    openPort();
    server->queue({0x11, 0x22});
    EXPECT_TRUE(port.purge());
    EXPECT_EQ(readAll(), Bytes{});
    // Bytes that arrive after the purge are kept, so it clears what is there and does not discard
    // later input.
    server->queue({0x33});
    EXPECT_EQ(readAll(), Bytes{0x33});
}

TEST_F(RawNetworkPort, AServerThatFloodsIsReadInTurnAndLosesNothing)
{
    openPort();
    // Three times the queue limit, so one fill cannot take it all: with the limit taken, two
    // thirds remain at the server, more than the half checked below.
    Bytes flood(3 * net::RawTcpPort::kInputQueueLimit);
    for (std::size_t i = 0; i < flood.size(); ++i) {
        // A period of 251 does not divide the 4096-byte chunks. A lost chunk would shift the
        // pattern by 4096 % 251 = 80 and show in the comparison.
        flood[i] = static_cast<std::uint8_t>(i % 251);
    }
    server->queue(flood);
    EXPECT_TRUE(port.waitForInput(0));
    EXPECT_GT(server->pending.size(), flood.size() / 2) << "most of it stays with the system";
    Bytes got;
    std::array<std::uint8_t, 4096> chunk{};
    // Reading makes room and fetches more from the server, so the loop reaches 0 only after the
    // whole flood has passed through the limited queue.
    for (std::size_t n = port.read(chunk.data(), chunk.size()); n > 0;
         n = port.read(chunk.data(), chunk.size())) {
        got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(got, flood);
}

TEST_F(RawNetworkPort, AConnectionThatEndsIsADeviceThatVanishedWithWhatTheServerSaid)
{
    openPort();
    const std::string text = "Port already in use\r\n";
    server->queue(Bytes(text.begin(), text.end()));
    server->endsAfterQueue = true;
    // The text comes together with the end, so it is not reported as input. It goes into the error
    // message, without its line break.
    EXPECT_FALSE(port.waitForInput(100));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "Der Server 127.0.0.1:4001 hat die Verbindung beendet. Er meldet: \"Port "
                                "already in use\".");
    std::uint8_t byte = 0;
    EXPECT_EQ(port.write(&byte, 1), 0u);
}

TEST_F(RawNetworkPort, AnOpenRightAfterACloseTriesAgainWhileTheServerStillLetsGo)
{
    openPort();
    EXPECT_TRUE(port.close());
    EXPECT_TRUE(server->clientDone);
    // Installed after the first open, which was connection 1. Connections 2 and 3 send the refusal
    // and end, the fourth stays up, hence the count of 4. A raw port has no negotiation that could
    // fail, so a refusal shows only in the connection ending right after it was made.
    server->onConnect = [](ScriptedServer& s) {
        s.pending.clear();
        s.endsAfterQueue = false;
        if (s.connections <= 3) {
            const std::string text = "Port already in use\r\n";
            s.queue(Bytes(text.begin(), text.end()));
            s.endsAfterQueue = true;
        }
    };
    EXPECT_TRUE(port.open(kDevice, 19200)) << port.lastError();
    EXPECT_EQ(server->connections, 4);
    EXPECT_TRUE(port.isOpen());
}

TEST(RawNetworkPortAddress, AMalformedNameAndARefusedConnectionAreNamed)
{
    auto server = std::make_shared<ScriptedServer>();
    net::RawTcpPort port(scriptedConnector(server), kShortTimeouts);
    EXPECT_FALSE(port.open("socket://127.0.0.1", 19200));
    EXPECT_EQ(port.lastError(),
              "socket://127.0.0.1 ist keine Netzwerk-Adresse der Form socket://HOST:PORT (zum "
              "Beispiel socket://192.168.1.20:4001 oder socket://[fd00::20]:4001).");
    // The connector's second argument makes the connect itself fail with that text. The message
    // names the address in its bracketed form, without the scheme.
    net::RawTcpPort refused(scriptedConnector(server, "Connection refused"), kShortTimeouts);
    EXPECT_FALSE(refused.open("tcp://[::1]:4001", 19200));
    EXPECT_EQ(refused.lastError(), "keine Verbindung zu [::1]:4001: Connection refused");
}

} // namespace
} // namespace zelvano::test
