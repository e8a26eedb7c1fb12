#pragma once

#include "CurrentTrace.h"

#include <array>
#include <cstddef>

namespace zelvano {

// Where the chart's lines go, in pixels of the plot area (origin top-left, y downwards), for a
// plot area of width x height. Lines run from `from` to `to` with the pixel of `to` left out.
struct PlotPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct PlotLine {
    PlotPoint from;
    PlotPoint to;
    friend bool operator==(const PlotLine&, const PlotLine&) = default;
};

struct CurrentPlotGeometry {
    static constexpr int kLeftMargin = 15;
    static constexpr int kTickCount = 11;
    static constexpr int kTickRows = 3; // the marks sit in the rows just below the plot area

    int step = 0; // pixels per sample
    int x0 = kLeftMargin;
    int span = 0;
    // Drawn on every redraw, below the plot area.
    std::array<PlotLine, kTickCount> ticks{};
    // Fewer than two samples: a black field only, no limit line and no curve.
    bool empty = true;
    PlotLine limitLine;
    // A polyline: the oldest sample at x0, then one vertex per stored sample.
    std::array<PlotPoint, CurrentTrace::kCapacity + 1> curve{};
    std::size_t curveSize = 0;
};

// The row of a current in a plot area of the given height: 0 mA 10 px above the bottom edge,
// 0.002 x height px per mA, truncated toward zero (above the top edge it goes negative).
[[nodiscard]] int plotRowOf(std::uint32_t milliamps, int height);

// The x of time-axis tick mark k (0 to 10, one every ten samples) in a plot area of this width.
[[nodiscard]] int timeTickX(int width, int tick);

[[nodiscard]] CurrentPlotGeometry currentPlotGeometry(const CurrentTrace& trace, int width, int height);

} // namespace zelvano
