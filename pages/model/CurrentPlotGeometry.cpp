/*
 * Turns a trace and a plot size into pixel coordinates for the chart's ticks, limit line and
 * curve. Both axes go through shared helpers, so curve and ticks use one step width, and curve and
 * limit line one vertical scale.
 */
#include "CurrentPlotGeometry.h"

namespace zelvano {
namespace {

constexpr int kSideMargins = 10;
constexpr int kSamplesPerTick = 10;
constexpr double kHeightPerMilliamp = 0.002;
constexpr int kZeroAboveBottom = 10;

// Integer division gives whole pixels per sample: width 515 gives 505 / 100 = 5. Below width 110
// the step is 0 and every x falls on the left margin.
int stepOf(int width)
{
    return (width - kSideMargins) / CurrentTrace::kCapacity;
}

} // namespace

int plotRowOf(std::uint32_t milliamps, int height)
{
    const double scale = height * kHeightPerMilliamp;
    const double base = height - kZeroAboveBottom;
    // At height 250 the scale is 0.5 and the base 240, so 100 mA lands on row 190 and 507 mA on
    // -13.
    return static_cast<int>(base - milliamps * scale);
}

int timeTickX(int width, int tick)
{
    return CurrentPlotGeometry::kLeftMargin + tick * kSamplesPerTick * stepOf(width);
}

CurrentPlotGeometry currentPlotGeometry(const CurrentTrace& trace, int width, int height)
{
    CurrentPlotGeometry g;
    g.step = stepOf(width);
    g.span = CurrentTrace::kCapacity * g.step;
    for (int k = 0; k < CurrentPlotGeometry::kTickCount; ++k) {
        const int x = timeTickX(width, k);
        g.ticks[static_cast<std::size_t>(k)] = {{x, height + CurrentPlotGeometry::kTickRows}, {x, height}};
    }
    // The ticks are already filled here, so an empty trace still gets its time axis, with
    // curveSize left at 0.
    g.empty = trace.isEmpty();
    if (g.empty) {
        return g;
    }
    const int limitRow = plotRowOf(trace.limit(), height);
    g.limitLine = {{g.x0, limitRow}, {g.x0 + g.span, limitRow}};
    const int count = trace.sampleCount();
    g.curve[0] = {g.x0, plotRowOf(trace.chronologicalSample(0), height)};
    // Vertex 1 repeats sample 0, so the curve opens with a flat step. A full trace thus yields 101
    // vertices, exactly the array's size, and ends at x0 + span.
    for (int k = 1; k <= count; ++k) {
        g.curve[static_cast<std::size_t>(k)] = {g.x0 + k * g.step,
                                                plotRowOf(trace.chronologicalSample(k - 1), height)};
    }
    g.curveSize = static_cast<std::size_t>(count) + 1;
    return g;
}

} // namespace zelvano
