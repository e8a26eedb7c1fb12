#include "update/BootFrames.h"

#include "BootloaderPeer.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

class BootFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_port.open("pty", kDriveBaudRate));
        // Time also moves while the link looks at the clock, so a loop that does not wait still ends.
        m_clock.setStepPerQuery(1);
    }

    // The bytes after the synchronisation, the STX and its echo.
    [[nodiscard]] Bytes frameOnWire() const
    {
        const auto lastSync = std::find(m_port.written.begin(), m_port.written.end(), STX);
        return {lastSync + 1, m_port.written.end()};
    }

    test::FakeClock m_clock{1'000'000'000};
    test::FakePort m_port{&m_clock};
    BootFrames m_frames{m_port, m_clock};
};

struct EscapeCase {
    const char* name;
    Bytes request;
    Bytes wire; // after the synchronising STX
};

class RequestEscaping : public BootFramesTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(RequestEscaping, EscapesControlBytesOfTheRequestAndOfTheChecksum)
{
    test::BootloaderPeer peer(m_port, m_clock);
    ASSERT_EQ(m_frames.sendRequest(GetParam().request), LinkResult::Ok);
    EXPECT_EQ(frameOnWire(), GetParam().wire);
    EXPECT_EQ(peer.requests, std::vector<Bytes>{GetParam().request});
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RequestEscaping,
    ::testing::Values(
        // 0F 05 0F: the first 0F is the frame's own start; CRC("\x0F") = 0xF1EF.
        EscapeCase{"StxInRequest", {0x0F}, {0x0F, 0x05, 0x0F, 0xEF, 0xF1, 0x04}},
        // CRC(05 DC) = 0xF504: its low byte goes out escaped, and so does the 05 of the request.
        EscapeCase{"EtxAsChecksumLowByte", {0x05, 0xDC}, {0x0F, 0x05, 0x05, 0xDC, 0x05, 0x04, 0xF5, 0x04}},
        // CRC(05 5A) = 0x044A: the high byte is escaped.
        EscapeCase{"EtxAsChecksumHighByte", {0x05, 0x5A}, {0x0F, 0x05, 0x05, 0x5A, 0x4A, 0x05, 0x04, 0x04}},
        EscapeCase{"PlainRequest", {0x01, 0x00, 0x00}, {0x0F, 0x01, 0x00, 0x00, 0x30, 0x37, 0x04}}),
    test::CaseName());

TEST_F(BootFramesTest, SendFlushesBeforeSynchronisingAndAStaleStxIsNoEcho)
{
    test::BootloaderPeer peer(m_port, m_clock);
    m_port.queueInput({0x0F, 0x0F, 0x33});
    ASSERT_EQ(m_frames.sendRequest(Bytes{0x08}), LinkResult::Ok);
    EXPECT_EQ(m_port.events.back(), "flush");
    EXPECT_EQ(m_port.written, (Bytes{0x0F, 0x0F, 0x08, 0x08, 0x81, 0x04}));
}

TEST_F(BootFramesTest, StaleInputIsDrainedSoASilentPeerTimesOut)
{
    m_port.queueInput({0x0F, 0x0F});
    EXPECT_EQ(m_frames.sendRequest(Bytes{0x08}), LinkResult::Timeout);
}

TEST_F(BootFramesTest, SendTimesOutWithinFiveWholeSecondsWithoutAnEchoAndPacesItsStx)
{
    m_clock.advanceMs(700);
    const std::int64_t start = m_clock.nowMs();
    EXPECT_EQ(m_frames.sendRequest(Bytes{0x08}), LinkResult::Timeout);
    const std::int64_t elapsed = m_clock.nowMs() - start;
    EXPECT_GE(elapsed, 4000);
    EXPECT_LE(elapsed, 5000);
    // Paced by the echo wait: a few hundred bytes at most, and no frame.
    EXPECT_LE(m_port.written.size(), 200u);
    EXPECT_EQ(std::count(m_port.written.begin(), m_port.written.end(), STX),
              static_cast<std::ptrdiff_t>(m_port.written.size()));
}

TEST_F(BootFramesTest, SynchronisingWithASlowEchoSendsOnlyAHandfulOfStx)
{
    test::BootloaderPeer peer(m_port, m_clock);
    peer.echoDelayMs = 120;
    ASSERT_EQ(m_frames.sendRequest(Bytes{0x08}), LinkResult::Ok);
    const auto syncBytes = m_port.written.size() - 5;
    EXPECT_GE(syncBytes, 2u);
    EXPECT_LE(syncBytes, 6u);
}

struct ReplyCase {
    const char* name;
    Bytes wire;
    std::size_t capacity;
    bool check;
    LinkResult result;
    Bytes content;
};

class ReceiveReply : public BootFramesTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReceiveReply, DeliversTheContentOrRefusesItWithoutOverrunningTheBuffer)
{
    const ReplyCase& c = GetParam();
    m_port.queueInput(c.wire);
    // Guard bytes around the caller's buffer show any write outside it.
    std::vector<std::uint8_t> storage(c.capacity + 16, 0xEE);
    const std::span<std::uint8_t> buffer(storage.data() + 8, c.capacity);
    std::size_t length = 99;

    ASSERT_EQ(m_frames.receiveReply(buffer, length, c.check), c.result);

    if (c.result == LinkResult::Ok) {
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), c.content);
    }
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(storage[k], 0xEE);
        EXPECT_EQ(storage[storage.size() - 1 - k], 0xEE);
    }
}

const Bytes kThree{0x11, 0x22, 0x33};

INSTANTIATE_TEST_SUITE_P(
    Replies, ReceiveReply,
    ::testing::Values(
        ReplyCase{"ThreeEepromBytesFit", test::replyFrame(kThree), 3, true, LinkResult::Ok, kThree},
        // Six bytes in all before ETX: one more than content plus checksum.
        ReplyCase{"SixPlainBytesOverflow", {0x0F, 1, 2, 3, 6, 7, 8, 0x04}, 3, true, LinkResult::Overflow, {}},
        ReplyCase{"SixBytesLastEscapedOverflow",
                  {0x0F, 1, 2, 3, 6, 7, 0x05, 0x04, 0x04},
                  3,
                  true,
                  LinkResult::Overflow,
                  {}},
        ReplyCase{"EtxAfterOneByte", {0x0F, 0x11, 0x04}, 3, true, LinkResult::ChecksumError, {}},
        ReplyCase{"EtxAlone", {0x0F, 0x04}, 3, true, LinkResult::ChecksumError, {}},
        ReplyCase{"WrongChecksum",
                  {0x0F, 0x11, 0x22, 0x33, 0x00, 0x00, 0x04},
                  3,
                  true,
                  LinkResult::ChecksumError,
                  {}},
        ReplyCase{"UnescapedStxDropped",
                  {0x0F, 0x0F, 0x11, 0x0F, 0x22, 0x33, 0x0F, 0x0F, 0xE7, 0x0F, 0x12, 0x04},
                  3,
                  true,
                  LinkResult::Ok,
                  kThree},
        ReplyCase{"EscapedControlBytesAreContent", test::replyFrame(Bytes{0x0F, 0x04, 0x05}), 3, true,
                  LinkResult::Ok, Bytes{0x0F, 0x04, 0x05}},
        ReplyCase{"ShorterReplyFits", test::replyFrame(Bytes{0x42}), 8, true, LinkResult::Ok, Bytes{0x42}},
        ReplyCase{"UncheckedUpToCapacity",
                  {0x0F, 0x11, 0x12, 0x13, 0x14, 0x04},
                  4,
                  false,
                  LinkResult::Ok,
                  Bytes{0x11, 0x12, 0x13, 0x14}},
        ReplyCase{"UncheckedBeyondCapacity",
                  {0x0F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x04},
                  4,
                  false,
                  LinkResult::Overflow,
                  {}},
        ReplyCase{"UncheckedTwoBeyondCapacity",
                  {0x0F, 0x11, 0x12, 0x13, 0x14, 0x05, 0x0F, 0x16, 0x04},
                  4,
                  false,
                  LinkResult::Overflow,
                  {}},
        ReplyCase{"UncheckedNeedsTwoBytes", {0x0F, 1, 0x04}, 4, false, LinkResult::ChecksumError, {}}),
    test::CaseName());

TEST_F(BootFramesTest, ReceiveClearsTheCallersBufferEvenWhenItFails)
{
    std::array<std::uint8_t, 4> buffer{9, 9, 9, 9};
    m_port.queueInput({0x0F, 0x01, 0x04});
    std::size_t length = 0;
    EXPECT_EQ(m_frames.receiveReply(buffer, length, true), LinkResult::ChecksumError);
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{}));
}

TEST_F(BootFramesTest, SilenceTimesOutAfterFourToFiveSecondsWithoutSpinning)
{
    // The first look at the clock moves it to the last millisecond of a second.
    m_clock.advanceMs(998);
    std::array<std::uint8_t, 8> buffer{};
    std::size_t length = 0;
    const std::int64_t start = m_clock.nowMs();
    EXPECT_EQ(m_frames.receiveReply(buffer, length, true), LinkResult::Timeout);
    EXPECT_GE(m_clock.nowMs() - start, 4000);
    EXPECT_LE(m_clock.nowMs() - start, 5000);
    EXPECT_LE(m_clock.secondsQueries(), 1000);
}

TEST_F(BootFramesTest, SlowReplyWithinFiveSecondsArrives)
{
    const Bytes frame = test::replyFrame(kThree);
    m_port.queueInputAt(m_clock.nowMs() + 4500, frame);
    std::array<std::uint8_t, 3> buffer{};
    std::size_t length = 0;
    ASSERT_EQ(m_frames.receiveReply(buffer, length, true), LinkResult::Ok);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), kThree);
}

struct EscapeTimingCase {
    const char* name;
    std::int64_t dleAtMs;
    std::int64_t dataAtMs;
    LinkResult result;
};

class EscapedByteTiming : public BootFramesTest, public ::testing::WithParamInterface<EscapeTimingCase> {};

// The byte after a DLE must come within 2 whole seconds of the start of the receive.
TEST_P(EscapedByteTiming, CountsFromTheStartOfTheReceive)
{
    const EscapeTimingCase& c = GetParam();
    const std::int64_t start = m_clock.nowMs();
    // The reply's first content byte is an escaped 0F; split the wire after its DLE.
    const Bytes frame = test::replyFrame(Bytes{0x0F, 0x22, 0x33});
    ASSERT_EQ(frame[1], DLE);
    m_port.queueInputAt(start + c.dleAtMs, Bytes(frame.begin(), frame.begin() + 2));
    m_port.queueInputAt(start + c.dataAtMs, Bytes(frame.begin() + 2, frame.end()));
    std::array<std::uint8_t, 3> buffer{};
    std::size_t length = 0;
    EXPECT_EQ(m_frames.receiveReply(buffer, length, true), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Timing, EscapedByteTiming,
    ::testing::Values(EscapeTimingCase{"DataSoonAfterDle", 1200, 1600, LinkResult::Ok},
                      EscapeTimingCase{"DleAtThreeSecondsDataLater", 3000, 3100, LinkResult::Timeout},
                      EscapeTimingCase{"DataOnlyAfterTwoSeconds", 500, 2100, LinkResult::Timeout}),
    test::CaseName());

TEST_F(BootFramesTest, DleWithItsDataAlreadyQueuedAtThreeSecondsIsStillTaken)
{
    const Bytes frame = test::replyFrame(Bytes{0x0F, 0x22, 0x33});
    m_port.queueInputAt(m_clock.nowMs() + 3000, frame);
    std::array<std::uint8_t, 3> buffer{};
    std::size_t length = 0;
    EXPECT_EQ(m_frames.receiveReply(buffer, length, true), LinkResult::Ok);
}

TEST_F(BootFramesTest, AClosedPortTimesOutWithoutSpinning)
{
    m_port.close();
    std::array<std::uint8_t, 3> buffer{};
    std::size_t length = 0;
    const std::int64_t start = m_clock.nowMs();
    EXPECT_EQ(m_frames.receiveReply(buffer, length, true), LinkResult::Timeout);
    // Whether the port's wait returns at once or waits out its bound, time passes in steps.
    EXPECT_GE(m_clock.nowMs() - start, 4000);
    EXPECT_LE(m_clock.secondsQueries(), 1000);
}

} // namespace
} // namespace zelvano
