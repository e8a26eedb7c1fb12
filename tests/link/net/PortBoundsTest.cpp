/*
 * Checks that opening and closing a network port end in bounded time whatever the server does:
 * flooding, staying silent, leaving answers unread or holding the session open. A scripted server
 * stands in for the connection, so a test shapes its behaviour through queued bytes and hooks and
 * then measures real time on the steady clock. The later tests cover the retry after a close,
 * which depends on state kept per address and therefore on the order of close and open.
 */
#include "ScriptedServer.h"
#include "link/Cancellation.h"
#include "link/LongWait.h"
#include "link/net/Rfc2217Port.h"
#include "link/net/SessionEnd.h"
#include "link/net/Telnet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelvano::test {
namespace {

using namespace net::telnet;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The second value bounds the wait for an answer. Two tests below raise it to 3 s, so that a
// time-out cannot be what ends their open.
constexpr net::Rfc2217Timeouts kShortTimeouts{50ms, 50ms, 20ms};
// Far beyond the 50 ms each wait here may take, to catch one that never ends.
constexpr auto kHangBound = 2s;
constexpr std::uint8_t kTerminalType = 24;

// One address per test: a close is remembered for the address it closed.
std::string device(int port)
{
    return "rfc2217://127.0.0.1:" + std::to_string(port);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A server that keeps sending the same bytes for as long as it is read.
void sendForever(ScriptedServer& server, const Bytes& piece)
{
    // The piece is captured by copy because the hook runs long after the caller's temporary is
    // gone. A 4096-byte piece makes 64 * 4096 = 262144 bytes per refill.
    server.refill = [piece](ScriptedServer& s) {
        for (int i = 0; i < 64; ++i) {
            s.queue(piece);
        }
    };
}

TEST(NetworkPortBounds, AServerThatNeverStopsSendingCannotHoldTheOpenBeyondItsDeadline)
{
    struct Case {
        const char* name;
        Bytes piece;
    };
    // 4096 is even, so the run of IAC bytes decodes to 2048 data bytes of 0xFF with no command
    // left over. The toggles draw an answer for the DO, as the option is not supported.
    const Case cases[] = {
        {"line data", Bytes(4096, 0x41)},
        {"doubled 0xFF", Bytes(4096, IAC)},
        {"an endless subnegotiation", Bytes(4096, 0x41)},
        {"option toggles it reads the answers to", {IAC, DO, kTerminalType, IAC, DONT, kTerminalType}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int hookCalls = 0;
        // The hook is global and refers to a local counter, so it has to be removed before the
        // loop body ends; a later wait would otherwise write to a dead variable.
        setLongWaitHook([&] { ++hookCalls; });
        auto server = std::make_shared<ScriptedServer>();
        // The subnegotiation is opened once and never closed with IAC SE, so all the 0x41 bytes
        // that follow belong to it and none count as line data.
        if (std::string(c.name) == "an endless subnegotiation") {
            server->queue({IAC, SB, kComPort});
        }
        sendForever(*server, c.piece);
        net::Rfc2217Port port(scriptedConnector(server), kShortTimeouts);
        const auto start = Clock::now();
        EXPECT_FALSE(port.open(device(2101), 19200));
        EXPECT_LT(Clock::now() - start, kHangBound);
        EXPECT_TRUE(
            contains(port.lastError(), "beantwortet die Telnet-Aushandlung nicht innerhalb von 50 ms"))
            << port.lastError();
        EXPECT_GE(hookCalls, 2) << "the program had its turns while the server sent";
        setLongWaitHook({});
    }
}

TEST(NetworkPortBounds, AServerThatSendsCommandsAndTakesNoAnswersIsCutOffForIt)
{
    auto server = std::make_shared<ScriptedServer>();
    // With a limit of 0 the server accepts no bytes, so the answers to its commands pile up on the
    // client's side, where a cap has to stop them.
    server->sendLimit = 0;
    sendForever(*server, {IAC, DO, kTerminalType, IAC, DONT, kTerminalType});
    // The 3 s for the answer lie beyond the 2 s of kHangBound. An open that merely ran into its
    // time-out would therefore fail the check on the elapsed time.
    net::Rfc2217Port port(scriptedConnector(server), net::Rfc2217Timeouts{50ms, 3000ms, 20ms});
    const auto start = Clock::now();
    EXPECT_FALSE(port.open(device(2102), 19200));
    EXPECT_LT(Clock::now() - start, kHangBound) << "the cap ends it before the 3 s of the answer";
    EXPECT_EQ(port.lastError(),
              "Der Server 127.0.0.1:2102 sendet Telnet-Befehle ohne Ende und nimmt die Antworten "
              "darauf nicht ab; die Verbindung wurde beendet.");
    EXPECT_FALSE(port.isOpen());
}

TEST(NetworkPortBounds, AStopRequestEndsTheWaitForTheServer)
{
    auto server = std::make_shared<ScriptedServer>();
    net::Rfc2217Port port(scriptedConnector(server), net::Rfc2217Timeouts{50ms, 3000ms, 20ms});
    CancelToken stop;
    ChainCancel cancel(&stop);
    port.setCancel(&cancel);
    // The stop is requested before the open begins, so the wait has to notice a request that is
    // already there. The 500 ms below are far under the 3 s the silent server would otherwise be
    // given.
    stop.cancel(2);
    const auto start = Clock::now();
    EXPECT_FALSE(port.open(device(2103), 19200));
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_EQ(port.lastError(), "Das Warten auf den Server 127.0.0.1:2103 wurde abgebrochen.");
}

TEST(NetworkPortBounds, AServerThatSaysNoTelnetAtAllGetsTheHintToTryARawPort)
{
    auto silent = std::make_shared<ScriptedServer>();
    net::Rfc2217Port port(scriptedConnector(silent), kShortTimeouts);
    EXPECT_FALSE(port.open(device(2104), 19200));
    EXPECT_EQ(port.lastError(),
              "Der Server 127.0.0.1:2104 beantwortet die Telnet-Aushandlung nicht innerhalb von "
              "50 ms. Spricht er kein Telnet (ein roher TCP-Port), dann ihn als "
              "socket://127.0.0.1:2104 angeben.");

    // A single telnet command is enough to drop the hint, although this open fails as well: the
    // server never agrees to the com-port option.
    auto telnetOnly = std::make_shared<ScriptedServer>();
    telnetOnly->queue({IAC, WILL, kEcho});
    net::Rfc2217Port other(scriptedConnector(telnetOnly), kShortTimeouts);
    EXPECT_FALSE(other.open(device(2105), 19200));
    EXPECT_FALSE(contains(other.lastError(), "socket://")) << "a telnet server is no raw port";
}

TEST(NetworkPortBounds, CloseWaitsAMomentForTheServerToEndTheSession)
{
    auto server = std::make_shared<ScriptedServer>();
    server->responder = answerLikeSer2net;
    net::Rfc2217Port port(scriptedConnector(server), kShortTimeouts);
    ASSERT_TRUE(port.open(device(2106), 19200)) << port.lastError();
    auto start = Clock::now();
    EXPECT_TRUE(port.close());
    EXPECT_TRUE(server->clientDone) << "the server was told the client is done";
    EXPECT_LT(Clock::now() - start, 500ms) << "a server that ends the session at once is not waited for";

    // Now the server keeps the connection after the client is done, so close has to give up by
    // itself. The lower limit leaves 10 ms for timer inaccuracy and shows that the full bound was
    // waited.
    server->endsWhenClientDoes = false;
    ASSERT_TRUE(port.open(device(2106), 19200)) << port.lastError();
    start = Clock::now();
    EXPECT_TRUE(port.close());
    const auto took = Clock::now() - start;
    EXPECT_GE(took, net::kSessionEndBound - 10ms);
    EXPECT_LT(took, net::kSessionEndBound + 1s);
}

// The server's answer when it still serves the client before.
void refuseLikeSer2net(ScriptedServer& server)
{
    const std::string text = "Port already in use\r\n";
    server.queue(Bytes(text.begin(), text.end()));
    server.endsAfterQueue = true;
    // Without a responder the server leaves the client's offers unanswered; the text and the end
    // are all that comes back.
    server.responder = nullptr;
}

TEST(NetworkPortBounds, AnOpenRightAfterACloseTriesAgainWhileTheServerStillLetsGo)
{
    auto server = std::make_shared<ScriptedServer>();
    server->responder = answerLikeSer2net;
    net::Rfc2217Port port(scriptedConnector(server), kShortTimeouts);
    ASSERT_TRUE(port.open(device(2107), 19200)) << port.lastError();
    EXPECT_TRUE(port.close());
    // Set after the first open, so it acts on the reconnects alone. That open was connection 1;
    // connections 2 and 3 are refused and 4 is served. The state is reset on each connect because
    // a refusal leaves the end flag set and the responder empty in the shared server.
    server->onConnect = [](ScriptedServer& s) {
        s.pending.clear();
        s.endsAfterQueue = false;
        s.responder = answerLikeSer2net;
        if (s.connections <= 3) {
            refuseLikeSer2net(s);
        }
    };
    EXPECT_TRUE(port.open(device(2107), 19200)) << port.lastError();
    EXPECT_EQ(server->connections, 4);
}

TEST(NetworkPortBounds, ARefusalWithNoCloseBeforeIsNamedAtOnce)
{
    auto server = std::make_shared<ScriptedServer>();
    server->responder = answerLikeSer2net;
    // No port was closed at this address before, so the refusal counts as final and a single
    // connection is made.
    server->onConnect = refuseLikeSer2net;
    net::Rfc2217Port port(scriptedConnector(server), kShortTimeouts);
    EXPECT_FALSE(port.open(device(2108), 19200));
    EXPECT_EQ(server->connections, 1);
    EXPECT_EQ(port.lastError(),
              "Der Server 127.0.0.1:2108 hat die Verbindung beim Öffnen beendet. Er meldet: "
              "\"Port already in use\".");
}

} // namespace
} // namespace zelvano::test
