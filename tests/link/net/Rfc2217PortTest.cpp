/*
 * Checks the port that drives a remote serial line through the telnet com-port option of RFC 2217.
 * A scripted server answers as ser2net does unless a test overrides single answers or takes the
 * responder away. An open first agrees the telnet options and then sends the line settings, and
 * fails if an answer is missing or differs. After that, data and telnet commands share one byte
 * stream, so many tests compare the exact bytes sent and check that no command leaks into the
 * data. Time-outs are kept to tens of milliseconds, since the waits run in real time.
 */
#include "link/net/Rfc2217Port.h"
#include "ScriptedServer.h"
#include "link/LongWait.h"
#include "link/net/Telnet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace zelvano::test {
namespace {

using namespace net::telnet;
using Bytes = std::vector<std::uint8_t>;

constexpr char kDevice[] = "rfc2217://127.0.0.1:2001";
constexpr net::Rfc2217Timeouts kShortTimeouts{std::chrono::milliseconds(50), std::chrono::milliseconds(50),
                                              std::chrono::milliseconds(20)};

// What ser2net sends on connecting with the com-port option on.
const Bytes kSer2netGreeting{
    IAC, WILL, kSuppressGoAhead, IAC, DO,   kSuppressGoAhead, IAC, WILL, kEcho,   IAC, DONT, kEcho,
    IAC, DO,   kBinary,          IAC, WILL, kBinary,          IAC, DO,   kComPort};

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// An empty needle counts as found, as std::search then returns the beginning; that equals the end
// only when the haystack is empty too.
bool contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class NetworkPort : public ::testing::Test {
protected:
    // The responder is in place before a test opens the port, because the open cannot finish
    // without answers.
    NetworkPort() { server->responder = answerLikeSer2net; }

    // Declared before the port, whose initializer takes the server.
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    net::Rfc2217Port port{scriptedConnector(server), kShortTimeouts};

    void openPort()
    {
        ASSERT_TRUE(port.open(kDevice, 19200)) << port.lastError();
        // Drops the bytes of the negotiation, so that a test compares just what its own calls
        // send.
        server->sent.clear();
    }
    Bytes readAll()
    {
        Bytes got(256);
        got.resize(port.read(got.data(), got.size()));
        return got;
    }
};

TEST_F(NetworkPort, OpenAgreesTheOptionsThenSetsTheLineTo19200EightNoneOneWithoutFlowControl)
{
    ASSERT_TRUE(port.open(kDevice, 19200)) << port.lastError();

    // The options go out in one block, then one frame per setting. The baud rate travels as four
    // bytes, highest first: 0x4B00 = 75 * 256 = 19200. The two lines are switched off last.
    const Bytes expected = concat({
        {IAC, WILL, kComPort, IAC, WILL, kBinary, IAC, WILL, kSuppressGoAhead, IAC, DO, kBinary, IAC, DO,
         kSuppressGoAhead},
        comPortFrame({1, 0x00, 0x00, 0x4B, 0x00}),
        comPortFrame({2, 8}),
        comPortFrame({3, 1}),
        comPortFrame({4, 1}),
        comPortFrame({5, 1}),
        comPortFrame({5, 12}), // RTS off
        comPortFrame({5, 9}),  // DTR off
    });
    EXPECT_EQ(server->sent, expected);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.open(kDevice, 9600)) << "a second open changes nothing";
    EXPECT_EQ(server->sent, expected);
    EXPECT_EQ(server->connections, 1);
}

TEST_F(NetworkPort, DeclinesTheServersEchoAndAnswersNoRequestAlreadyAgreed)
{
    // Queued before the open, so the server's own requests cross with the client's offers. Its DO
    // for an option the client has already offered counts as the agreement and must not be
    // answered with a second WILL.
    server->queue(kSer2netGreeting);
    ASSERT_TRUE(port.open(kDevice, 19200)) << port.lastError();
    EXPECT_TRUE(contains(server->sent, {IAC, DONT, kEcho}));
    EXPECT_FALSE(contains(server->sent, {IAC, DO, kEcho}));
    // Counts the byte value in the whole stream. This works because no setting sent here contains
    // it, which leaves the offers of com-port, binary and suppress-go-ahead.
    EXPECT_EQ(std::count(server->sent.begin(), server->sent.end(), WILL), 3) << "each option offered once";

    server->sent.clear();
    // Binary is already agreed and echo already off, so neither gets an answer; replying to a
    // state that holds could make two peers answer each other forever. Options 24 and 31 are
    // unknown to the port and are declined, one with WONT and one with DONT.
    server->queue({IAC, WILL, kBinary, IAC, DO, 24, IAC, WILL, 31, IAC, DONT, kEcho});
    // The read is what makes the port process the queued commands; they yield no line data.
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(server->sent, concat({{IAC, WONT, 24}, {IAC, DONT, 31}}));
}

// One way for an open to fail. The script changes a server that would otherwise answer properly, a
// non-empty refusing text makes the connect itself fail, and reason is a part of the expected
// message, not the whole of it.
struct RefusalCase {
    const char* name;
    std::function<void(ScriptedServer&)> script;
    std::string refusing;
    const char* device;
    std::string reason;
};

void answerWith(ScriptedServer& server, std::uint8_t command, const Bytes& value)
{
    // Keyed by the command number the client sends; the value replaces the one the server would
    // have confirmed.
    server.answerOverrides[command] = value;
}

const RefusalCase kRefusals[] = {
    {"a telnet server without the option",
     [](ScriptedServer& s) {
         s.responder = [](ScriptedServer& r, const Bytes&) { r.queue({IAC, DONT, kComPort}); };
     },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 lehnt die Telnet-Option COM-PORT (RFC 2217) ab"},
    {"another baud rate",
     [](ScriptedServer& s) {
         // 0x2580 = 37 * 256 + 128 = 9600, a valid answer that differs from the 19200 asked for.
         answerWith(s, 1, {0x00, 0x00, 0x25, 0x80});
     },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 verweigert die Baudrate 19200 (er meldet 9600)."},
    {"odd parity",
     [](ScriptedServer& s) { answerWith(s, 3, {2}); },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 verweigert die Parität \"keine\" (er meldet 2)."},
    {"hardware flow control",
     [](ScriptedServer& s) { answerWith(s, 5, {3}); },
     {},
     kDevice,
     "verweigert die Flusssteuerung \"keine\" (er meldet 3)."},
    {"a server that does not speak telnet",
     [](ScriptedServer& s) { s.responder = nullptr; },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 beantwortet die Telnet-Aushandlung nicht innerhalb von 50 ms."},
    {"a settings answer that never comes",
     [](ScriptedServer& s) {
         // Agrees to the option and answers nothing else. The open thus gets past the negotiation
         // and fails at the first setting, the baud rate.
         s.responder = [](ScriptedServer& r, const Bytes& request) {
             if (contains(request, {IAC, WILL, kComPort})) {
                 r.queue({IAC, DO, kComPort});
             }
         };
     },
     {},
     kDevice,
     "beantwortet die Baudrate 19200 nicht innerhalb von 50 ms."},
    {"a port in use",
     [](ScriptedServer& s) {
         s.responder = nullptr;
         // The greeting comes first, so the port has to separate the telnet commands from the
         // readable text before it can quote the text.
         s.queue(kSer2netGreeting);
         s.queue({'P', 'o', 'r', 't', ' ', 'a', 'l', 'r', 'e',  'a', 'd',
                  'y', ' ', 'i', 'n', ' ', 'u', 's', 'e', '\r', '\n'});
         s.endsAfterQueue = true;
     },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 hat die Verbindung beim Öffnen beendet. Er meldet: \"Port already in use\"."},
    {"a port in use whose text was lost",
     [](ScriptedServer& s) {
         s.responder = nullptr;
         s.queue(kSer2netGreeting);
         s.endsAfterQueue = true;
     },
     {},
     kDevice,
     "Der Server 127.0.0.1:2001 hat die Verbindung beim Öffnen beendet, ohne einen Grund zu melden."},
    {"no server", [](ScriptedServer&) {}, "Connection refused", "rfc2217://[fd00::7]:2001",
     "keine Verbindung zu [fd00::7]:2001: Connection refused"},
    {"no port number",
     [](ScriptedServer&) {},
     {},
     "rfc2217://127.0.0.1",
     "rfc2217://127.0.0.1 ist keine Netzwerk-Adresse der Form rfc2217://HOST:PORT"},
};

TEST(NetworkPortOpen, FailsWithTheServersReasonWhenItRefusesOrDoesNotAnswer)
{
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, since its script replaces the responder or leaves queued
        // bytes and overrides behind.
        auto server = std::make_shared<ScriptedServer>();
        server->responder = answerLikeSer2net;
        c.script(*server);
        net::Rfc2217Port port(scriptedConnector(server, c.refusing), kShortTimeouts);

        EXPECT_FALSE(port.open(c.device, 19200));
        EXPECT_FALSE(port.isOpen());
        EXPECT_NE(port.lastError().find(c.reason), std::string::npos) << port.lastError();
        // A port that failed to open can still be read and gives 0 bytes.
        EXPECT_EQ(port.read(nullptr, 0), 0u);
    }
}

TEST_F(NetworkPort, DoublesEvery0xFFBothWaysWhateverPiecesTheBytesComeIn)
{
    openPort();
    // Five bytes with three of value 0xFF become eight on the wire. The result of the write still
    // counts the caller's five, not the bytes sent.
    const Bytes data{0x01, 0xFF, 0x02, 0xFF, 0xFF};
    EXPECT_EQ(port.write(data.data(), data.size()), data.size());
    EXPECT_EQ(server->sent, (Bytes{0x01, 0xFF, 0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Handing out one byte at a time splits each escape pair and each frame between two receives,
    // so the decoder has to keep its state from one to the next.
    server->pieceSize = 1;
    // The doubled pairs yield one 0xFF each. The notification frame and the two-byte command
    // vanish, while 0x0D 0x00 passes unchanged, as binary mode has no special rule for a carriage
    // return.
    server->queue(
        concat({{0xFF, 0xFF, 0x41}, comPortFrame({107, 0x30}), {0xFF, 0xFF}, {IAC, 241}, {0x0D, 0x00}}));
    Bytes got;
    // The waiting loop is needed because a single read may find only half an escape or a piece of
    // a frame; it ends once 20 ms bring no line data.
    while (port.waitForInput(20)) {
        std::uint8_t byte = 0;
        while (port.read(&byte, 1) == 1) {
            got.push_back(byte);
        }
    }
    EXPECT_EQ(got, (Bytes{0xFF, 0x41, 0xFF, 0x0D, 0x00}));
}

TEST_F(NetworkPort, ReadsNeverWaitAndHandOutWhatIsQueuedInOrder)
{
    openPort();
    std::uint8_t byte = 0;
    EXPECT_EQ(port.read(&byte, 1), 0u);
    server->queue({1, 2, 3});
    Bytes got(2);
    EXPECT_EQ(port.read(got.data(), 2), 2u);
    EXPECT_EQ(got, (Bytes{1, 2}));
    EXPECT_EQ(readAll(), Bytes{3});
}

TEST_F(NetworkPort, AServerThatFloodsIsReadInTurnAndLosesNothing)
{
    openPort();
    Bytes flood(3 * net::Rfc2217Port::kInputQueueLimit);
    for (std::size_t i = 0; i < flood.size(); ++i) {
        // The values stop at 250, so the flood contains no 0xFF and needs no doubling to pass
        // through the telnet decoder. A lost 4096-byte chunk would shift the pattern by 80 and be
        // noticed.
        flood[i] = static_cast<std::uint8_t>(i % 251);
    }
    server->queue(flood);
    EXPECT_TRUE(port.waitForInput(0));
    // The flood is three times the queue limit. The port stops receiving when its queue is full,
    // which leaves the rest to the server and bounds the memory used.
    EXPECT_GT(server->pending.size(), flood.size() / 2) << "most of it stays with the system";
    Bytes got;
    std::array<std::uint8_t, 4096> chunk{};
    for (std::size_t n = port.read(chunk.data(), chunk.size()); n > 0;
         n = port.read(chunk.data(), chunk.size())) {
        got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(got, flood);
}

TEST_F(NetworkPort, PurgeDropsTheLineDataTheServerSentBeforeItsAnswer)
{
    openPort();
    server->queue({0x11, 0x22});
    // Puts one byte before the answer and one after it. The answer marks the moment the server
    // emptied its buffers: 0x11, 0x22 and 0x33 came earlier and are dropped, 0x44 came later and
    // has to survive.
    server->responder = [](ScriptedServer& s, const Bytes& request) {
        s.queue({0x33});
        answerLikeSer2net(s, request);
        s.queue({0x44});
    };
    EXPECT_TRUE(port.purge()) << port.lastError();

    EXPECT_EQ(server->sent, comPortFrame({12, 3}));
    EXPECT_EQ(readAll(), Bytes{0x44});
}

TEST_F(NetworkPort, BreakWaitsForTheServersAnswerAndTakesEitherBreakState)
{
    openPort();
    EXPECT_TRUE(port.setBreak()) << port.lastError();
    // ser2net answers the end of a break on a pseudo-terminal with "break on".
    answerWith(*server, 5, {5});
    // The server reports value 5 where 6 was requested. For a break either state counts as an
    // answer, unlike the settings, where a different value fails the open.
    EXPECT_TRUE(port.clearBreak()) << port.lastError();
    EXPECT_EQ(server->sent, concat({comPortFrame({5, 5}), comPortFrame({5, 6})}));

    // With no responder the break runs into the 50 ms limit. The port remains usable afterwards,
    // so the purge below can be tried on the same connection.
    server->responder = nullptr;
    EXPECT_FALSE(port.setBreak());
    EXPECT_EQ(port.lastError(), "Der Server 127.0.0.1:2001 beantwortet den Break nicht innerhalb von 50 ms.");
    server->responder = answerLikeSer2net;
    // The purge asks for 3 and is told 1, which is a refusal. Neither this nor the missed answer
    // closes the port, as the last check shows.
    answerWith(*server, 12, {1});
    EXPECT_FALSE(port.purge());
    EXPECT_EQ(port.lastError(),
              "Der Server 127.0.0.1:2001 verweigert das Leeren seiner Puffer (er meldet 1).");
    EXPECT_TRUE(port.isOpen());
}

TEST_F(NetworkPort, ModemLinesGoOutWithoutWaitingAndAContraryAnswerIsNoted)
{
    openPort();
    // Nothing will answer, so a call that waited would take the full 50 ms. The limit of 40 ms
    // below lies under that and tells the two apart.
    server->responder = nullptr;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.setDtr(true));
    EXPECT_TRUE(port.setRts(true));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));
    EXPECT_EQ(server->sent, concat({comPortFrame({5, 8}), comPortFrame({5, 11})}));
    EXPECT_EQ(port.lastError(), "");

    // A server's answer carries the client's command number plus 100, so 105 answers command 5.
    // Value 9 means DTR off, which contradicts the 8 sent last for that line. It is noticed during
    // a later read and noted as an error text, without failing a call.
    server->queue(comPortFrame({105, 9}));
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(port.lastError(), "Der Server 127.0.0.1:2001 hat DTR nicht umgeschaltet.");
}

TEST_F(NetworkPort, CloseTurnsRtsOffAndDtrOnLastThenReleasesTheServer)
{
    openPort();
    EXPECT_TRUE(port.close());
    // RTS goes off before DTR comes on, and both must be sent while the connection still stands.
    EXPECT_EQ(server->sent, concat({comPortFrame({5, 12}), comPortFrame({5, 8})}));
    EXPECT_FALSE(port.isOpen());
    // Closing a closed port succeeds, while writing and setting a break on it fail.
    EXPECT_TRUE(port.close());
    std::uint8_t byte = 0;
    EXPECT_EQ(port.write(&byte, 1), 0u);
    EXPECT_FALSE(port.setBreak());
}

TEST_F(NetworkPort, AConnectionThatEndsIsADeviceThatVanished)
{
    openPort();
    server->queue({0x41});
    server->endsAfterQueue = true;
    // The read meets the byte and the end together and closes the port, so the byte is not handed
    // out.
    EXPECT_EQ(readAll(), Bytes{}) << "what came with the end is dropped with the connection";
    EXPECT_FALSE(port.isOpen());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.waitForInput(500));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100)) << "returns at once";
    std::uint8_t byte = 0x41;
    EXPECT_EQ(port.write(&byte, 1), 0u);
    // The failed calls after the loss must leave the error text alone, so that it still names the
    // reason the connection ended.
    EXPECT_FALSE(port.flush());
    EXPECT_EQ(port.lastError(), "Der Server 127.0.0.1:2001 hat die Verbindung beendet.");
    EXPECT_TRUE(port.gone());

    // Has to be reset before reopening, or the new connection would end as well as soon as its
    // queue is empty.
    server->endsAfterQueue = false;
    EXPECT_TRUE(port.open(kDevice, 19200)) << "the server back, the port reconnects";
    EXPECT_EQ(server->connections, 2);
    EXPECT_FALSE(port.gone());
}

TEST(NetworkPortWaits, LetTheProgramWorkBetweenTheSlicesOfAWaitForTheServerButNotOfAShortOne)
{
    int calls = 0;
    // Global hook with a reference to a local counter; the last line of the test removes it before
    // the counter goes away.
    setLongWaitHook([&] { ++calls; });
    auto server = std::make_shared<ScriptedServer>();
    net::Rfc2217Port port(scriptedConnector(server), kShortTimeouts);
    EXPECT_FALSE(port.open(kDevice, 19200)) << "a server that never answers";
    // Three calls within 50 ms show that the wait is cut into slices and does not block in one
    // piece.
    EXPECT_GE(calls, 3) << "a 50 ms wait in slices of " << kLongWaitSlice.count() << " ms";

    server->responder = answerLikeSer2net;
    ASSERT_TRUE(port.open(kDevice, 19200)) << port.lastError();
    // The second open waited for answers too and may have called the hook, so the count starts
    // again for the short wait.
    calls = 0;
    EXPECT_FALSE(port.waitForInput(30));
    EXPECT_EQ(calls, 0) << "the callers of a short wait do their work themselves";
    setLongWaitHook({});
}

TEST_F(NetworkPort, WaitForInputReturnsAsSoonAsLineDataComesAndNotForTelnetAlone)
{
    openPort();
    // A telnet notification makes the connection readable without giving any line data. The wait
    // has to consume it and go on for the rest of its 30 ms, not return early with nothing to
    // read.
    server->queue(comPortFrame({107, 0}));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.waitForInput(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    server->queue({0x07});
    EXPECT_TRUE(port.waitForInput(1000));
    EXPECT_EQ(readAll(), Bytes{0x07});
}

} // namespace
} // namespace zelvano::test
