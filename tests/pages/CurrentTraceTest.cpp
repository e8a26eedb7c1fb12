/*
 * Checks the ring of the last 100 current samples and the geometry of the chart drawn from it.
 * Samples enter the trace with a number of steps to store, and the geometry reads them from oldest
 * to newest and turns them into pixel positions for a fixed plot size. Freezing the trace blocks
 * samples and limits alike, so the geometry stays as it was until the trace runs again.
 */
#include "pages/model/CurrentTrace.h"
#include "pages/model/CurrentPlotGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zelvano {
namespace {

// Sample number i (counted from 1) carries i % 500 mA, so every sample is accepted and tells its age.
void addNumberedSamples(CurrentTrace& trace, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // fewer samples.
        ASSERT_TRUE(trace.addSample(static_cast<std::uint16_t>(i % 500)));
    }
}

std::vector<std::uint16_t> chronological(const CurrentTrace& trace)
{
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < trace.sampleCount(); ++i) {
        // Index 0 is the oldest stored sample, wherever it lies in the ring.
        samples.push_back(trace.chronologicalSample(i));
    }
    return samples;
}

TEST(CurrentTrace, ASampleIsShownOnceAndStoredAsOftenAsTheChartsStepsAsk)
{
    CurrentTrace trace;
    // With 0 steps the value is shown but not stored, which is how a poll between two chart steps
    // is treated.
    ASSERT_TRUE(trace.addSample(120, 0));
    EXPECT_EQ(trace.shownCurrent(), 120u);
    EXPECT_EQ(trace.sampleCount(), 0);
    ASSERT_TRUE(trace.addSample(130, 3));
    EXPECT_EQ(chronological(trace), (std::vector<std::uint16_t>{130, 130, 130}));
    // A value out of range is refused whole: its two steps are not stored and the shown current
    // stays at 130.
    EXPECT_FALSE(trace.addSample(508, 2));
    EXPECT_EQ(trace.sampleCount(), 3);
    EXPECT_EQ(trace.shownCurrent(), 130u);
}

TEST(CurrentTrace, StartsEmptyRunningWithTheDefaultLimit)
{
    const CurrentTrace trace;
    EXPECT_EQ(trace.newestIndex(), -1);
    EXPECT_EQ(trace.oldestIndex(), 0);
    EXPECT_EQ(trace.sampleCount(), 0);
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_EQ(trace.limit(), 315);
    EXPECT_TRUE(trace.isRunning());
    EXPECT_EQ(trace.shownCurrent(), 0u);
    // The default limit of 315 is in force from the start, but the shown limit stays 0 until a
    // limit is set.
    EXPECT_EQ(trace.shownLimit(), 0u);
}

// After n samples the newest sits at (n - 1) % 100. The oldest stays at 0 up to n = 100 and is at
// n % 100 from then on, so 350 samples give 49 and 50.
TEST(CurrentTrace, RingIndicesAndOrderAcrossWraps)
{
    struct Case {
        int samples;
        int newest;
        int oldest;
        int count;
    };
    const std::array cases = {
        Case{1, 0, 0, 1},      Case{2, 1, 0, 2},     Case{99, 98, 0, 99},    Case{100, 99, 0, 100},
        Case{101, 0, 1, 100},  Case{102, 1, 2, 100}, Case{198, 97, 98, 100}, Case{199, 98, 99, 100},
        Case{200, 99, 0, 100}, Case{201, 0, 1, 100}, Case{350, 49, 50, 100},
    };
    for (const Case& c : cases) {
        CurrentTrace trace;
        addNumberedSamples(trace, 1, c.samples);
        EXPECT_EQ(trace.newestIndex(), c.newest) << c.samples << " samples";
        EXPECT_EQ(trace.oldestIndex(), c.oldest) << c.samples << " samples";
        ASSERT_EQ(trace.sampleCount(), c.count) << c.samples << " samples";
        // Must be false from two samples on; the result for a single sample is left open here.
        EXPECT_FALSE(trace.isEmpty() && c.samples > 1);
        const auto samples = chronological(trace);
        for (int i = 0; i < c.count; ++i) {
            // The ring keeps the last numbers: after 350 samples with 100 stored, position 0 holds
            // number 251 and position 99 holds 350.
            const int number = c.samples - c.count + 1 + i;
            ASSERT_EQ(samples[static_cast<std::size_t>(i)], number % 500)
                << c.samples << " samples, at " << i;
        }
        EXPECT_EQ(trace.shownCurrent(), static_cast<std::uint32_t>(c.samples % 500));
    }
}

// 507 is the highest value accepted and 508 the first refused. A refused sample neither takes a
// place in the ring nor changes the shown current.
TEST(CurrentTrace, SamplesAboveFiveHundredSevenAreDroppedLeavingTheShownCurrent)
{
    CurrentTrace trace;
    EXPECT_TRUE(trace.addSample(507));
    EXPECT_EQ(trace.shownCurrent(), 507u);
    for (const std::uint16_t dropped : {508, 510, 0xFFFF}) {
        EXPECT_FALSE(trace.addSample(dropped));
    }
    EXPECT_EQ(trace.shownCurrent(), 507u);
    EXPECT_EQ(trace.sampleCount(), 1);
    EXPECT_EQ(trace.chronologicalSample(0), 507);
}

TEST(CurrentTrace, LimitWithoutValueFallsBackToDefault)
{
    CurrentTrace trace;
    EXPECT_TRUE(trace.setLimit(200));
    EXPECT_EQ(trace.limit(), 200);
    EXPECT_EQ(trace.shownLimit(), 200u);
    // 0xFFFF stands for no value. It does not keep the 200 set before but brings back 315, which
    // is then shown too.
    EXPECT_TRUE(trace.setLimit(0xFFFF));
    EXPECT_EQ(trace.limit(), 315);
    EXPECT_EQ(trace.shownLimit(), 315u);
}

TEST(CurrentTrace, FrozenDropsSamplesAndLimitsAndResumesWhereItStopped)
{
    CurrentTrace trace;
    addNumberedSamples(trace, 1, 3);
    ASSERT_TRUE(trace.setLimit(250));
    // The return value is the new state, so false means the trace is now frozen.
    EXPECT_FALSE(trace.toggleRunning());
    EXPECT_FALSE(trace.addSample(42));
    EXPECT_FALSE(trace.setLimit(100));
    EXPECT_EQ(chronological(trace), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(trace.shownCurrent(), 3u);
    EXPECT_EQ(trace.limit(), 250);
    EXPECT_EQ(trace.shownLimit(), 250u);
    EXPECT_TRUE(trace.toggleRunning());
    EXPECT_TRUE(trace.addSample(4));
    // The sample after the restart follows 3 directly; the refused 42 leaves neither a value nor a
    // gap.
    EXPECT_EQ(chronological(trace), (std::vector<std::uint16_t>{1, 2, 3, 4}));
}

// A plot area of 560 x 210 px: step 5, span 500, 0.42 px per mA, 0 mA on row 200.
constexpr int kWidth = 560;
// Row = 200 - 0.42 × mA, with the fraction cut off: 101 mA gives 157.58 and so row 157.
constexpr int kHeight = 210;

TEST(CurrentPlotGeometry, TickMarksBelowThePlotAreaWhateverTheSamples)
{
    const CurrentTrace trace;
    const CurrentPlotGeometry g = currentPlotGeometry(trace, kWidth, kHeight);
    EXPECT_EQ(g.step, 5);
    EXPECT_EQ(g.x0, 15);
    EXPECT_EQ(g.span, 500);
    for (int k = 0; k < CurrentPlotGeometry::kTickCount; ++k) {
        const int x = 15 + k * 50;
        // Ten steps of 5 px separate two marks. Each line goes from the lower end up to the plot
        // edge, and the direction matters because the drawing leaves out the end pixel, here row
        // 210.
        EXPECT_EQ(g.ticks[static_cast<std::size_t>(k)], (PlotLine{{x, 213}, {x, 210}})) << "tick " << k;
    }
    EXPECT_TRUE(g.empty);
    EXPECT_EQ(g.curveSize, 0u);
}

TEST(CurrentPlotGeometry, OneSampleStillShowsNothing)
{
    CurrentTrace trace;
    ASSERT_TRUE(trace.addSample(101));
    EXPECT_TRUE(currentPlotGeometry(trace, kWidth, kHeight).empty);
}

// The oldest sample is used twice, at x 15 and 20, which makes n samples n + 1 vertices and gives
// the first sample a visible level stretch.
TEST(CurrentPlotGeometry, TwoSamplesGiveTheLimitLineAndThreeVertices)
{
    CurrentTrace trace;
    ASSERT_TRUE(trace.addSample(101)); // row 157.58
    ASSERT_TRUE(trace.addSample(203)); // row 114.74
    const CurrentPlotGeometry g = currentPlotGeometry(trace, kWidth, kHeight);
    ASSERT_FALSE(g.empty);
    EXPECT_EQ(g.limitLine, (PlotLine{{15, 67}, {515, 67}})); // 315 mA: row 67.7
    ASSERT_EQ(g.curveSize, 3u);
    EXPECT_EQ(g.curve[0], (PlotPoint{15, 157}));
    EXPECT_EQ(g.curve[1], (PlotPoint{20, 157}));
    EXPECT_EQ(g.curve[2], (PlotPoint{25, 114}));
}

TEST(CurrentPlotGeometry, FullRingEndsAtTheSpanAndScrollsLeft)
{
    CurrentTrace trace;
    addNumberedSamples(trace, 1, 100);
    CurrentPlotGeometry g = currentPlotGeometry(trace, kWidth, kHeight);
    ASSERT_EQ(g.curveSize, 101u);
    EXPECT_EQ(g.curve[0], (PlotPoint{15, plotRowOf(1, kHeight)}));
    // A hundred steps of 5 px from 15 end at 515, the same x as the end of the limit line.
    EXPECT_EQ(g.curve[100], (PlotPoint{515, plotRowOf(100, kHeight)}));

    addNumberedSamples(trace, 101, 1);
    g = currentPlotGeometry(trace, kWidth, kHeight);
    ASSERT_EQ(g.curveSize, 101u);
    // Sample 1 has been overwritten, so sample 2 now supplies the doubled first vertex. The x
    // positions stay and the values move one step to the left.
    EXPECT_EQ(g.curve[0], (PlotPoint{15, plotRowOf(2, kHeight)}));
    EXPECT_EQ(g.curve[1], (PlotPoint{20, plotRowOf(2, kHeight)}));
    EXPECT_EQ(g.curve[100], (PlotPoint{515, plotRowOf(101, kHeight)}));
}

// Truncation is not rounding down: 477 mA gives -0.34 and so row 0, where rounding down would give
// -1. Rows above the plot come out negative and are not clamped, as 507 mA with -12.94 shows.
TEST(CurrentPlotGeometry, RowsTruncateTowardZeroAboveTheTopEdge)
{
    struct Case {
        std::uint32_t milliamps;
        int row;
    };
    const std::array cases = {
        Case{0, 200}, Case{101, 157}, Case{315, 67},  Case{476, 0},
        Case{477, 0}, Case{480, -1},  Case{507, -12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plotRowOf(c.milliamps, kHeight), c.row) << c.milliamps << " mA";
    }
}

// A width of 109 px is one short of a 1 px step. Step and span become 0, and limit line, curve and
// ticks all collapse onto x 15 instead of failing.
TEST(CurrentPlotGeometry, NarrowPlotPutsEveryVertexOnTheLeftMargin)
{
    CurrentTrace trace;
    addNumberedSamples(trace, 1, 5);
    const CurrentPlotGeometry narrow = currentPlotGeometry(trace, 109, kHeight);
    EXPECT_EQ(narrow.step, 0);
    EXPECT_EQ(narrow.span, 0);
    EXPECT_EQ(narrow.limitLine, (PlotLine{{15, 67}, {15, 67}}));
    for (std::size_t k = 0; k < narrow.curveSize; ++k) {
        EXPECT_EQ(narrow.curve[k].x, 15);
    }
    for (const PlotLine& tick : narrow.ticks) {
        EXPECT_EQ(tick.from.x, 15);
    }
    EXPECT_EQ(currentPlotGeometry(trace, 110, kHeight).step, 1);
}

TEST(CurrentPlotGeometry, FrozenTraceKeepsItsPictureAndResumesAfterIt)
{
    CurrentTrace trace;
    addNumberedSamples(trace, 1, 10);
    const CurrentPlotGeometry before = currentPlotGeometry(trace, kWidth, kHeight);
    trace.toggleRunning();
    // The refusal itself is checked elsewhere; what counts here is that the picture does not
    // change.
    static_cast<void>(trace.addSample(300));
    const CurrentPlotGeometry frozen = currentPlotGeometry(trace, kWidth, kHeight);
    EXPECT_EQ(frozen.curveSize, before.curveSize);
    EXPECT_EQ(frozen.curve, before.curve);
    trace.toggleRunning();
    ASSERT_TRUE(trace.addSample(300));
    const CurrentPlotGeometry resumed = currentPlotGeometry(trace, kWidth, kHeight);
    ASSERT_EQ(resumed.curveSize, 12u);
    EXPECT_EQ(resumed.curve[10], before.curve[10]);
    // Ten samples before the freeze and one after it make 12 vertices, so the last lies at 15 + 11
    // × 5 = 70, with no space left for the frozen time.
    EXPECT_EQ(resumed.curve[11], (PlotPoint{70, plotRowOf(300, kHeight)}));
}

} // namespace
} // namespace zelvano
