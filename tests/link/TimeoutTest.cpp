#include "ExchangeFixture.h"

#include <chrono>

namespace zelvano::test {
namespace {

struct WindowCase {
    const char* name;
    std::int64_t startMs;
    std::int64_t minElapsedMs;
    std::int64_t maxElapsedMs;
};

LinkResult receiveSilence(DriveExchange& exchange)
{
    ReplyFrame reply;
    return exchange.receiveFrame(reply, 8);
}

// A whole-second time-out of 3 s strikes 2 to 3 s after the start, depending on where in its
// second the receive began; one wait bound of slack.
TEST(ReceiveTimeout, SilentDriveIsGivenTwoToThreeSeconds)
{
    const WindowCase cases[] = {
        {"start at the top of a second", 1'000'000'000'000, 3000, 3000 + DriveExchange::kInputWaitMs},
        {"start just before a second ends", 1'000'000'000'999, 2001, 2001 + DriveExchange::kInputWaitMs},
        {"start mid-second", 1'000'000'000'500, 2500, 2500 + DriveExchange::kInputWaitMs},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.startMs);
        FakePort port(&clock);
        DriveExchange exchange(port, clock);
        ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        EXPECT_EQ(receiveSilence(exchange), LinkResult::Timeout);
        EXPECT_GE(clock.nowMs() - c.startMs, c.minElapsedMs);
        EXPECT_LE(clock.nowMs() - c.startMs, c.maxElapsedMs);
        // Each wait blocks for its bound; a spinning loop would call it far more often.
        EXPECT_LE(port.waitCalls, 3000 / DriveExchange::kInputWaitMs + 1);
    }
}

TEST(ReceiveTimeout, CoversTheWholeFrameNotEachByte)
{
    FakeClock clock(1'000'000'000'000);
    FakePort port(&clock);
    DriveExchange exchange(port, clock);
    ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
    port.queueInputAt(clock.nowMs() + 900, {0xBE});
    port.queueInputAt(clock.nowMs() + 1800, {0x00});
    port.queueInputAt(clock.nowMs() + 2700, {0x00});
    port.queueInputAt(clock.nowMs() + 3100, {0x42});
    EXPECT_EQ(receiveSilence(exchange), LinkResult::Timeout);
    EXPECT_EQ(clock.nowMs() % 1000, 0);
}

// A closed or vanished port answers every wait at once; the receive must sleep rather than spin.
TEST(ReceiveTimeout, WaitsThatReturnAtOnceAreMadeUpWithSleep)
{
    FakeClock clock(1'000'000'000'000);
    FakePort port; // not tied to the clock: its waits return at once
    DriveExchange exchange(port, clock);
    ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
    EXPECT_EQ(receiveSilence(exchange), LinkResult::Timeout);
    EXPECT_GE(clock.sleptMs(), 3000 - DriveExchange::kInputWaitMs);
    EXPECT_LE(port.waitCalls, 3000 / DriveExchange::kInputWaitMs + 1);
}

// Slow: runs for 2 to 3 s of real time against the system clock.
TEST(ReceiveTimeoutRealClock, SilentPortTimesOutWithinTwoToThreeSeconds)
{
    SystemClock clock;
    FakePort port; // no fake clock: every wait returns at once, so the receive must sleep
    DriveExchange exchange(port, clock);
    ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receiveSilence(exchange), LinkResult::Timeout);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::seconds(2));
    // Three seconds and the last sleep, which a busy machine may wake late from.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
    EXPECT_LE(port.waitCalls, 3000 / DriveExchange::kInputWaitMs + 1);
}

} // namespace
} // namespace zelvano::test
