/*
 * Runs the serial port against a pseudo-terminal whose master end plays the drive. The fixture
 * opens both ends, and its helpers write and read as the peer while the test calls the port. The
 * tests cover line settings, partial reads and writes, purging, the length of waits, a peer that
 * vanishes, and closing and opening again. No Qt event loop runs here, so the port has to move its
 * bytes within its own calls.
 */
#include "link/qt/QtSerialPort.h"
#include "sim/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <poll.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Long enough that a wait which should end early can never be mistaken for one that ran out.
constexpr int kLongWaitMs = 10000;
// Half of kLongWaitMs: a slow machine gets 5 s of slack, while a wait that ran its full 10 s still
// fails.
constexpr auto kEarly = 5000ms;
constexpr auto kPeerDeadline = 1000ms;

// Uses the steady clock, so a change of the system time during the step does not distort the
// result.
std::chrono::milliseconds timeOf(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

struct OpenPort : ::testing::Test {
    // The order matters: the terminal has a path for the port to open only once it is open itself.
    void SetUp() override
    {
        ASSERT_TRUE(pty.open()) << pty.lastError();
        ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
    }

    // Bytes written as the drive; a test's few bytes always fit the terminal's queue.
    void peerWrites(const Bytes& bytes) { ASSERT_EQ(pty.write(bytes.data(), bytes.size()), bytes.size()); }

    // The peer's bytes, once the port has them queued.
    void peerSends(const Bytes& bytes)
    {
        peerWrites(bytes);
        ASSERT_TRUE(port.waitForInput(kLongWaitMs));
    }

    // What the port sent, until count bytes are in or the time is up.
    Bytes peerReceives(std::size_t count, std::chrono::milliseconds within)
    {
        // May return fewer than count bytes, so callers compare the content or the size.
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The time left is cut to whole milliseconds, so a remainder below 1 ms ends the loop.
            if (left.count() <= 0 || !pty.waitForToolBytes(left)) {
                break;
            }
            // Asks for the missing bytes and no more; whatever the port sent beyond count stays in
            // the terminal for the next call.
            Bytes chunk(count - got.size());
            chunk.resize(pty.read(chunk.data(), chunk.size()));
            got.insert(got.end(), chunk.begin(), chunk.end());
        }
        return got;
    }

    // The slave's line settings (a pseudo-terminal pair shares them).
    termios lineSettings() const
    {
        termios settings{};
        tcgetattr(pty.masterFd(), &settings);
        return settings;
    }

    // A single read of at most 64 bytes, enough for the short messages of these tests. Without
    // input it returns empty and does not wait.
    Bytes readAll()
    {
        Bytes got(64);
        got.resize(port.read(got.data(), got.size()));
        return got;
    }

    sim::PseudoTerminal pty;
    QtSerialPort port;
};

TEST_F(OpenPort, AppliesTheDriveLineAndIgnoresASecondOpen)
{
    // Opening an open port reports success and changes nothing: the line stays at 19200 although
    // 9600 is asked for here.
    EXPECT_TRUE(port.open(pty.slavePath(), 9600));

    const termios line = lineSettings();
    EXPECT_EQ(cfgetospeed(&line), B19200);
    EXPECT_EQ(cfgetispeed(&line), B19200);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0U);
    // The frames are binary. IXON would swallow 0x11 and 0x13 as flow control, and ICRNL would
    // turn 0x0D into 0x0A.
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | INPCK), 0U);
    // With ICANON set, bytes would be held back until a line end came; with ECHO the drive would
    // get its own bytes back.
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0U);
    EXPECT_EQ(line.c_oflag & OPOST, 0U);
    EXPECT_TRUE(port.isOpen());
    // A pseudo-terminal has no latency timer to switch off.
    EXPECT_FALSE(port.lowLatency());
}

TEST_F(OpenPort, ASecondPortOnTheSameDeviceIsRefusedWithAReason)
{
    QtSerialPort other;

    EXPECT_FALSE(other.open(pty.slavePath(), kDriveBaudRate));
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.lastError().empty());

    // The refusal lasts only as long as the first port is open.
    EXPECT_TRUE(port.close());
    EXPECT_TRUE(other.open(pty.slavePath(), kDriveBaudRate)) << other.lastError();
}

TEST(QtSerialPort, AMissingDeviceStaysClosedWithTheSystemsReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtSerialPort port;
    std::uint8_t byte = 0;

    // The folder is new and empty, so the name is certain to be missing.
    EXPECT_FALSE(port.open(QDir(folder.path()).filePath("ttyUSB7").toStdString(), kDriveBaudRate));

    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.lastError().empty());
    EXPECT_EQ(port.read(&byte, 1), 0U);
    EXPECT_TRUE(port.close());
}

TEST(QtSerialPort, AClosedPortTransfersNothingAndRefusesLineControl)
{
    QtSerialPort port;
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"setRts", [&] { return port.setRts(false); }},
        {"setDtr", [&] { return port.setDtr(true); }},
        {"flush", [&] { return port.flush(); }},
        {"setBreak", [&] { return port.setBreak(); }},
        {"clearBreak", [&] { return port.clearBreak(); }},
        {"purge", [&] { return port.purge(); }},
        {"waitForInput", [&] { return port.waitForInput(kLongWaitMs); }},
    };

    for (const auto& [name, call] : refused) {
        EXPECT_FALSE(call()) << name;
    }
    EXPECT_EQ(port.read(buffer, sizeof buffer), 0U);
    EXPECT_EQ(port.write(buffer, sizeof buffer), 0U);
    EXPECT_EQ(port.writeByte(0x41), 0U);
    EXPECT_TRUE(port.close());
}

TEST_F(OpenPort, ReadTakesAtMostTheMaximumAndLeavesTheRestQueued)
{
    const Bytes sent = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    peerSends(sent);

    Bytes got;
    // Ten reads of one byte must give all ten in order: a byte fetched from the system beyond the
    // maximum may not be lost.
    for (std::size_t call = 0; call < sent.size(); ++call) {
        std::uint8_t byte = 0;
        ASSERT_EQ(port.read(&byte, 1), 1U) << "call " << call;
        got.push_back(byte);
    }
    std::uint8_t byte = 0;
    EXPECT_EQ(port.read(&byte, 1), 0U);
    EXPECT_EQ(got, sent);
}

TEST_F(OpenPort, ReadAloneSeesBytesTheSystemHasQueued)
{
    // Receive loops and the drain before a request poll read() without waiting first.
    peerWrites({0x3E, 0x00});
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + kPeerDeadline;
    while (got.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::uint8_t byte = 0;
        if (port.read(&byte, 1) == 1) {
            got.push_back(byte);
        } else {
            // A read that finds nothing returns 0 at once, so the loop pauses before it tries
            // again.
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_EQ(got, (Bytes{0x3E, 0x00}));
}

TEST_F(OpenPort, WrittenBytesReachThePeerWithoutAnEventLoop)
{
    const Bytes frame = {0x41, 0x01, 0x32, 0x8C};

    // QSerialPort buffers what is written and normally sends it from an event loop. As none runs,
    // write() itself has to push the bytes out.
    EXPECT_EQ(port.write(frame.data(), frame.size()), frame.size());
    EXPECT_EQ(port.writeByte(0x3F), 1U);

    EXPECT_EQ(peerReceives(5, kPeerDeadline), (Bytes{0x41, 0x01, 0x32, 0x8C, 0x3F}));
}

TEST_F(OpenPort, AWriteTheSystemCannotTakeAtOnceKeepsTheRestInOrder)
{
    // Far more than a terminal's queue holds while its peer does not read.
    Bytes block(64 * 1024);
    // The factor 7 alone would repeat every 256 bytes; adding i / 256 shifts each such stretch by
    // one. Index 0 gives 0 and index 256 gives 1, so a lost or doubled stretch shows in the
    // comparison.
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }

    // The count says what is out so far. The rest is not passed in again, yet the whole block
    // arrives below: the port keeps it and sends it later.
    const std::size_t sent = port.write(block.data(), block.size());
    EXPECT_LT(sent, block.size()) << "the peer read nothing, so not all of it can be out";

    Bytes got;
    const auto giveUp = std::chrono::steady_clock::now() + 10 * kPeerDeadline;
    // Reading as the peer makes room in the terminal's queue, and flush() fills that room from
    // what the port kept. The two have to alternate, so the peer waits only 20 ms at a time.
    while (got.size() < block.size() && std::chrono::steady_clock::now() < giveUp) {
        const Bytes chunk = peerReceives(block.size() - got.size(), 20ms);
        got.insert(got.end(), chunk.begin(), chunk.end());
        (void)port.flush();
    }
    ASSERT_EQ(got.size(), block.size());
    EXPECT_TRUE(got == block) << "bytes lost, doubled or out of order";
}

TEST_F(OpenPort, PurgeDropsInputQueuedInTheSystemAndInTheBuffer)
{
    peerSends({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::uint8_t first = 0;
    // Reading one byte may pull the other nine into the port's own buffer, so the purge has to
    // clear that as well as the system's queue.
    ASSERT_EQ(port.read(&first, 1), 1U);

    EXPECT_TRUE(port.purge());

    EXPECT_TRUE(readAll().empty());
    // Gives bytes that survived the purge 50 ms to show up.
    EXPECT_FALSE(port.waitForInput(50));
}

TEST_F(OpenPort, BytesThatArriveBetweenConnectionsAreDroppedAtTheNextOpen)
{
    ASSERT_TRUE(port.close());
    // The last reply of the connection before, held by the adapter until the port had closed.
    peerWrites({0x02, 0x45, 0x03});
    // Gives the bytes time to reach the terminal's queue while the port is closed; the open has to
    // find them there.
    std::this_thread::sleep_for(50ms);

    ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();

    EXPECT_TRUE(readAll().empty());
    EXPECT_FALSE(port.waitForInput(50));
    // The discarding ends with the open: a byte that comes afterwards gets through.
    peerSends({0x06});
    EXPECT_EQ(readAll(), Bytes{0x06});
}

TEST_F(OpenPort, RefusedModemLinesLeaveThePortWorking)
{
    // A pseudo-terminal has no modem lines; a break is accepted but nobody sees it.
    const std::vector<std::tuple<const char*, std::function<bool()>, bool>> lineCalls = {
        {"setDtr on", [&] { return port.setDtr(true); }, false},
        {"setDtr off", [&] { return port.setDtr(false); }, false},
        {"setRts on", [&] { return port.setRts(true); }, false},
        {"setRts off", [&] { return port.setRts(false); }, false},
        {"setBreak", [&] { return port.setBreak(); }, true},
        {"clearBreak", [&] { return port.clearBreak(); }, true},
        {"flush", [&] { return port.flush(); }, true},
    };
    for (const auto& [name, call, expected] : lineCalls) {
        EXPECT_EQ(call(), expected) << name;
    }

    EXPECT_TRUE(port.isOpen());
    // A refused line call must not be mistaken for a device that has vanished.
    EXPECT_FALSE(port.gone());
    EXPECT_EQ(port.writeByte(0xC0), 1U);
    EXPECT_EQ(peerReceives(1, kPeerDeadline), Bytes{0xC0});
    peerSends({0x3E});
    EXPECT_EQ(readAll(), Bytes{0x3E});
}

TEST_F(OpenPort, WaitForInputEndsWhenBytesArrive)
{
    // The byte comes 100 ms into the wait, so it has to wake a wait that is already under way.
    std::thread peer([this] {
        std::this_thread::sleep_for(100ms);
        peerWrites({0x55});
    });
    bool arrived = false;

    const auto waited = timeOf([&] { arrived = port.waitForInput(kLongWaitMs); });
    // The thread writes through the fixture's terminal, so it must be finished before the test
    // goes on.
    peer.join();

    EXPECT_TRUE(arrived);
    EXPECT_LT(waited, kEarly);
    EXPECT_EQ(readAll(), Bytes{0x55});
}

TEST_F(OpenPort, WaitForInputWithoutBytesWaitsItsBoundAndNoLonger)
{
    constexpr int kBoundMs = 60;
    bool arrived = true;

    const auto waited = timeOf([&] { arrived = port.waitForInput(kBoundMs); });

    EXPECT_FALSE(arrived);
    // Leaves 5 ms for rounding, since timeOf cuts to whole milliseconds and timers may end
    // slightly early.
    EXPECT_GE(waited, std::chrono::milliseconds(kBoundMs - 5));
    EXPECT_LT(waited, kEarly);
    // For Qt's waits and for poll() a negative bound means no limit, so it cannot simply be passed
    // on.
    EXPECT_FALSE(port.waitForInput(-1)) << "a negative bound must not wait for ever";
}

TEST_F(OpenPort, AVanishedPeerLooksLikeSilenceThatEndsAtOnce)
{
    // Closing the master end hangs up the terminal, much as pulling out an adapter would.
    pty.close();
    std::uint8_t byte = 0;

    const auto waited = timeOf([&] {
        EXPECT_EQ(port.read(&byte, 1), 0U);
        // Three waits that ran out would take 30 s; together with the reads they must stay below 5
        // s here.
        for (int wait = 0; wait < 3; ++wait) {
            EXPECT_FALSE(port.waitForInput(kLongWaitMs));
        }
        EXPECT_EQ(port.read(&byte, 1), 0U);
    });

    EXPECT_LT(waited, kEarly);
    // Reads and waits answer as they do on a quiet line, so gone() is what tells the two apart.
    EXPECT_TRUE(port.gone());
    EXPECT_EQ(port.writeByte(0x3F), 0U);
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.isOpen());
}

TEST_F(OpenPort, OpeningAgainAfterThePeerVanishedTriesTheDeviceAfresh)
{
    const std::string path = pty.slavePath();
    pty.close();
    std::uint8_t byte = 0;
    // This read is what makes the port notice that its peer has vanished.
    EXPECT_EQ(port.read(&byte, 1), 0U);
    ASSERT_TRUE(port.gone());

    // The port was never closed, and on a working one a second open reports success. Once the peer
    // is gone it has to try the device again, and so it fails.
    EXPECT_FALSE(port.open(path, kDriveBaudRate)) << "the device node is gone with its peer";

    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.lastError().empty());
}

TEST_F(OpenPort, CloseReleasesThePortOnceAndForAll)
{
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.isOpen());
    // Closing twice is allowed and reports success again.
    EXPECT_TRUE(port.close());
    EXPECT_EQ(port.writeByte(0x3F), 0U);

    // A closed port can be used again: the same object opens, sends and reaches the peer as
    // before.
    EXPECT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
    EXPECT_EQ(port.writeByte(0x3F), 1U);
    EXPECT_EQ(peerReceives(1, kPeerDeadline), Bytes{0x3F});
}

} // namespace
} // namespace zelvano::test
