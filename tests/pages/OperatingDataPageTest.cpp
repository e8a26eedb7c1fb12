/*
 * Checks the operating data page from the raw reply byte to the text in the field. Tests either
 * call the page's setters directly or queue payloads in m_drive and call pollTick(); the page then
 * asks m_drive, which decodes the next payload and passes the values back to the page. A port must
 * be attached before a tick polls, and a window opened before a field can be read. The tests do
 * not run the event loop, so the page's own timer adds no ticks.
 */
#include "PageFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

class OperatingDataPageTest : public PageFixture, public ::testing::Test {};

TEST_F(OperatingDataPageTest, WithoutAWindowOnlyNumbersAreKeptAndShownWhenTheTabOpens)
{
    m_page->attachPort();
    m_page->setPosition(5);
    // 35 is 0x23, the state that asks for a slow poll when a window is open; here none may follow.
    m_page->setState(35);
    m_page->setVentilating(1);
    m_page->setLastError(13);
    m_page->setEndPositionClosed(-10);
    m_page->setEndPositionOpen(10);
    m_page->setCycleCounter(0xFFFFFF);
    m_page->addMotorCurrentSample(400);
    m_page->setCurrentLimit(250);
    EXPECT_FALSE(m_page->hasWindow());
    EXPECT_EQ(m_drive.slowPolls, 0);

    openTab();
    ASSERT_TRUE(m_page->hasWindow());
    // Position, state, ventilation and error were not kept for the window, while the end
    // positions, current and limit were. The counter's 0 is also what 0xFFFFFF shows when it
    // arrives with the window open.
    EXPECT_EQ(field(1027), "");
    EXPECT_EQ(field(1028), "");
    EXPECT_FALSE(ventilationTicked());
    EXPECT_EQ(field(1030), "");
    EXPECT_EQ(field(1031), "-10");
    EXPECT_EQ(field(1032), "10");
    EXPECT_EQ(field(1029), "0");
    EXPECT_EQ(field(1035), "400");
    EXPECT_EQ(field(1037), "250");
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 1);
}

TEST_F(OperatingDataPageTest, OpeningTheTabStartsTheFiftyMillisecondTimer)
{
    QWidget* window = openTab();
    const auto* timer = window->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
}

TEST_F(OperatingDataPageTest, EveryFieldShowsItsDecodedByte)
{
    struct Case {
        Payload payload;
        int id;
        const char* text;
    };
    // Counted from 0, bytes 2 to 4 are signed: 0xFF is -1 and 0xF6 is -10, while 0x9C (-100) and
    // 0x92 (-110) show arrows. The current byte counts double, so 200 gives 400. The limit takes
    // two bytes, low one first: 0xC8 0x00 is 200, and 0xFFFF is shown as 315.
    const std::array cases = {
        Case{reply(0x00, 0x9C), 1027, ">>>>>"},
        Case{reply(0x00, 0x92), 1027, "<<<<<"},
        Case{reply(0x00, 0xFF), 1027, "-1"},
        Case{reply(0x00, 0x7F), 1027, "127"},
        Case{{0x00, 0x00, 0x00, 0xF6, 0x0A, 0, 0, 0, 0}, 1031, "-10"},
        Case{{0x00, 0x00, 0x00, 0xF6, 0x0A, 0, 0, 0, 0}, 1032, "10"},
        Case{reply(0x11), 1028, "UNBEKANNT"},
        Case{reply(0x81), 1028, "KALIBRIERUNG_AUF"},
        Case{reply(0x00, 0, 200), 1035, "400"},
        Case{{0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0xFF, 0xFF}, 1037, "315"},
        Case{{0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0xC8, 0x00}, 1037, "200"},
    };
    openTab();
    m_page->attachPort();
    for (const Case& c : cases) {
        m_drive.replies.push_back(c.payload);
        m_page->pollTick();
        EXPECT_EQ(field(c.id), c.text) << "field " << c.id;
    }
}

TEST_F(OperatingDataPageTest, VentilationByteTicksTheBoxAndTheIndicator)
{
    openTab();
    m_page->attachPort();
    m_drive.replies = {reply(0, 0, 0, 2), reply(0, 0, 0, 0)};
    m_page->pollTick();
    EXPECT_TRUE(ventilationTicked());
    EXPECT_TRUE(m_drive.ventilationIndicator);
    m_page->pollTick();
    EXPECT_FALSE(ventilationTicked());
    EXPECT_FALSE(m_drive.ventilationIndicator);
}

// State 0x23 makes the page request a slow poll while it is still being handed the fast reply. The
// request is carried out after that hand-over but before pollTick() returns, so counter and error
// are current at once. The state is the same in all four polls, and each still makes its request.
TEST_F(OperatingDataPageTest, LockedOffStateRefreshesCounterAndErrorInTheSamePoll)
{
    struct Case {
        std::uint32_t cycleCounter;
        std::uint8_t lastError;
        const char* counterText;
        const char* errorText;
    };
    const std::array cases = {
        Case{0xFFFFFF, 13, "0", "Kein Referenzmagnet"},
        Case{0x123456, 11, "1193046", "Keiner"},
        Case{7, 0xFF, "7", "Keiner"},
        Case{8, 9, "8", "Timeout"},
    };
    openTab();
    m_page->attachPort();
    for (const Case& c : cases) {
        m_drive.cycleCounter = c.cycleCounter;
        m_drive.lastError = c.lastError;
        m_drive.replies.push_back(reply(0x23));
        m_page->pollTick();
        EXPECT_EQ(field(1028), "VERR_AUS");
        EXPECT_EQ(field(1029), c.counterText);
        EXPECT_EQ(field(1030), c.errorText);
    }
    EXPECT_EQ(m_drive.slowPollRequests, 4);
    EXPECT_EQ(m_drive.slowPolls, 4);
    EXPECT_EQ(m_drive.slowPollsInsideFastPoll, 0);
}

TEST_F(OperatingDataPageTest, PollsOnlyWithAPortAndSlowPollsOnTheTwelveHundredAndFirstTick)
{
    openTab();
    for (int tick = 0; tick < 1300; ++tick) {
        m_page->pollTick();
    }
    EXPECT_EQ(m_drive.fastPolls, 0);
    EXPECT_EQ(m_page->pollTicks(), 0u);

    // The 1300 ticks without a port were not counted, so they do not shorten the wait. At 50 ms a
    // tick, 1200 ticks are 60 seconds.
    m_page->attachPort();
    for (int tick = 0; tick < 1200; ++tick) {
        m_page->pollTick();
    }
    EXPECT_EQ(m_drive.fastPolls, 1200);
    EXPECT_EQ(m_drive.slowPolls, 0);
    m_page->pollTick();
    EXPECT_EQ(m_drive.slowPolls, 1);
    // The count has started over and already includes this tick.
    EXPECT_EQ(m_page->pollTicks(), 1u);
}

TEST_F(OperatingDataPageTest, FailedPollLeavesTheLastGoodValues)
{
    openTab();
    m_page->attachPort();
    m_drive.replies.push_back(reply(0x40, 0x05, 100));
    m_page->pollTick();
    m_page->pollTick(); // no reply queued: the scripted dialog reports a time-out
    EXPECT_EQ(m_drive.fastPolls, 2);
    EXPECT_EQ(field(1027), "5");
    EXPECT_EQ(field(1028), "ZU_KIPPEN");
    EXPECT_EQ(field(1035), "200");
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 1);
}

TEST_F(OperatingDataPageTest, OutOfRangeCurrentKeepsTheShownValue)
{
    openTab();
    // 507 is the largest value accepted; 508 neither replaces the shown text nor adds a sample.
    m_page->addMotorCurrentSample(507);
    EXPECT_EQ(field(1035), "507");
    m_page->addMotorCurrentSample(508);
    EXPECT_EQ(field(1035), "507");
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 1);
}

TEST_F(OperatingDataPageTest, StopFreezesSamplesAndLimitStartResumes)
{
    openTab();
    m_page->addMotorCurrentSample(100);
    m_page->setCurrentLimit(300);
    stopStart()->click();
    EXPECT_EQ(stopStart()->text(), "Start");
    // Both calls are discarded, not held back: after Start the trace grows from 1 to 2, by the new
    // sample alone.
    m_page->addMotorCurrentSample(200);
    m_page->setCurrentLimit(0xFFFF);
    EXPECT_EQ(field(1035), "100");
    EXPECT_EQ(field(1037), "300");
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 1);

    stopStart()->click();
    EXPECT_EQ(stopStart()->text(), "Stop");
    m_page->addMotorCurrentSample(200);
    m_page->setCurrentLimit(0xFFFF);
    EXPECT_EQ(field(1035), "200");
    EXPECT_EQ(field(1037), "315");
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 2);
}

TEST_F(OperatingDataPageTest, PageOutlivingItsWindowStopsTouchingIt)
{
    openTab();
    // Deletes the window along with its parent; the page has its own owner and lives on.
    m_sheet.reset();
    EXPECT_FALSE(m_page->hasWindow());
    m_page->setPosition(3);
    m_page->addMotorCurrentSample(100);
    m_page->onStopStart();
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 1);
    EXPECT_FALSE(m_page->currentTrace().isRunning());
}

} // namespace
} // namespace zelvano::test
