/*
 * Checks how poll times become chart samples, one per 100 ms, first on the step counter alone and
 * then through the page with a played clock. The counter lays a 100 ms grid from its first poll,
 * and each later poll stands for the grid lines passed since the poll before. A restart, a long
 * gap or a clock running backwards begins a new grid.
 */
#include "pages/model/ChartTimeStep.h"
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvano::test {
namespace {

// The samples each poll stands for, polls at the given times (ms).
std::vector<int> samplesAt(ChartTimeStep& step, const std::vector<std::int64_t>& pollTimes)
{
    std::vector<int> samples;
    for (const std::int64_t t : pollTimes) {
        // The order of the calls matters, since each answer depends on the polls the counter has
        // already seen.
        samples.push_back(step.samplesFor(t));
    }
    return samples;
}

TEST(ChartTimeStep, OneSamplePerHundredMillisecondsOfPollTime)
{
    const struct {
        const char* name;
        std::vector<std::int64_t> polls;
        std::vector<int> samples;
    } cases[] = {
        {"20 polls a second: every second poll", {0, 50, 100, 150, 200, 250}, {1, 0, 1, 0, 1, 0}},
        {"11 polls a second: the rhythm of the axis, not of the polls",
         {0, 90, 180, 270, 360, 450, 540},
         {1, 0, 1, 1, 1, 1, 1}},
        {"a poll late by a slow poll stands for the steps it covers", {0, 100, 350, 400}, {1, 1, 2, 1}},
        {"4 polls a second: each stands for its steps", {0, 250, 500, 750, 1000}, {1, 2, 3, 2, 3}},
        {"after more than a tick of the axis the chart goes on without the gap",
         {0, 100, 5100, 5150, 5200},
         {1, 1, 1, 0, 1}},
        {"a clock that went back starts afresh", {1000, 1100, 500, 600}, {1, 1, 1, 1}},
    };
    // With polls at 0, 250, 500, 750 and 1000, the whole steps reached are 0, 2, 5, 7 and 10,
    // hence 1, 2, 3, 2, 3 samples. Counting from the grid and not from the last poll keeps the odd
    // 50 ms from being lost.
    for (const auto& c : cases) {
        ChartTimeStep step;
        EXPECT_EQ(samplesAt(step, c.polls), c.samples) << c.name;
    }
}

TEST(ChartTimeStep, RestartMakesTheNextPollTheFirst)
{
    ChartTimeStep step;
    EXPECT_EQ(samplesAt(step, {0, 100}), (std::vector<int>{1, 1}));
    step.restart();
    // The new grid starts at 650, so 700 is half a step in and 750 completes it. On the old grid
    // from 0, the poll at 700 would have met a line instead.
    EXPECT_EQ(samplesAt(step, {650, 700, 750}), (std::vector<int>{1, 0, 1}));
}

class ChartTimeAxis : public PageFixture, public ::testing::Test {};

// Ten seconds of polls at 50 ms fill the ring exactly: its 100 samples span the axis's 10 s. The
// field shows the current of every poll, stored or not.
TEST_F(ChartTimeAxis, HundredSamplesAreTenSecondsAtTwentyPollsASecond)
{
    openTab();
    m_pollClock.setStepPerMillisecondsQuery(50);
    for (int poll = 1; poll <= 200; ++poll) {
        const auto current = static_cast<std::uint16_t>(poll % 400);
        m_page->addMotorCurrentSample(current);
        ASSERT_EQ(field(1035), QString::number(current)) << "poll " << poll;
        if (poll == 120) {
            EXPECT_EQ(m_page->currentTrace().sampleCount(), 60) << "6 s of polls";
        }
    }
    EXPECT_EQ(m_page->currentTrace().sampleCount(), CurrentTrace::kCapacity);
    // One stored sample more would overwrite index 0 and move the oldest to 1.
    EXPECT_EQ(m_page->currentTrace().oldestIndex(), 0) << "the ring is full but not yet wrapped";
}

TEST_F(ChartTimeAxis, AfterStartTheCurveGoesOnWithoutMarkingThePause)
{
    openTab();
    m_page->addMotorCurrentSample(100);
    stopStart()->click();
    m_pollClock.advanceMs(700);
    stopStart()->click();
    m_page->addMotorCurrentSample(200);
    // The pause of 700 ms spans seven steps, yet the first poll after the start adds one sample.
    EXPECT_EQ(m_page->currentTrace().sampleCount(), 2);
}

} // namespace
} // namespace zelvano::test
