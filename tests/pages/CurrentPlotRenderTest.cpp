/*
 * Compares the pixels of the drawn current chart with the geometry computed from the same trace.
 * The fixture shows the page, a test feeds it samples and grabs it into an image, and single
 * pixels are then read at the places the geometry names. Other tests measure where the axis labels
 * fall in the grabbed image, and compose a picture without a page at a doubled pixel ratio.
 */
#include "PageFixture.h"

#include "layouts/qt/ReadableColours.h"
#include "pages/CurrentPlot.h"
#include "pages/model/CurrentPlotGeometry.h"
#include "support/ScopedPalette.h"
#include "tools/offscreen/DarkPalette.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zelvano::test {
namespace {

// Pixels are compared with these for exact equality, so a blended edge pixel would not count as a
// match.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// The shown page, grabbed, read in the plot area's own pixel coordinates.
class RenderedChart : public PageFixture, public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use m_plot
    // without a null check. Below a width of 110 the step is 0 and the curve collapses into one
    // column.
    void SetUp() override
    {
        openTab();
        m_sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
        m_plot = control<CurrentPlot>(1036);
        ASSERT_NE(m_plot, nullptr);
        ASSERT_GE(m_plot->plotSize().width(), 110)
            << "the page's plot area should allow a step of 1 px or more";
    }

    // The image is a snapshot: after a change to the page, grab again before reading pixels, or
    // at() still answers from the old picture.
    void grab() { m_image = m_sheet->grab().toImage(); }
    [[nodiscard]] QColor at(int x, int y) const
    {
        // The offset turns plot coordinates into those of the grabbed sheet. A y at or beyond the
        // plot height is allowed and reaches the strip with the tick marks.
        return m_image.pixelColor(m_plot->geometry().topLeft() + QPoint(x, y));
    }
    [[nodiscard]] CurrentPlotGeometry geometry() const
    {
        // Computed afresh from the page's trace on each call, so it matches the image as long as
        // no sample is added between the grab and this call.
        return currentPlotGeometry(m_page->currentTrace(), m_plot->plotSize().width(),
                                   m_plot->plotSize().height());
    }
    [[nodiscard]] int countInPlot(const QColor& colour) const
    {
        int found = 0;
        for (int y = 0; y < m_plot->plotSize().height(); ++y) {
            for (int x = 0; x < m_plot->plotSize().width(); ++x) {
                found += at(x, y) == colour ? 1 : 0;
            }
        }
        return found;
    }

    CurrentPlot* m_plot = nullptr;
    QImage m_image;
};

// A single sample makes no curve and no limit line, so each pixel of the plot area must be black.
// The marks run upward from row h + 3 and stop short of row h.
TEST_F(RenderedChart, OneSampleShowsABlackFieldAndTheTickMarks)
{
    m_page->addMotorCurrentSample(200);
    grab();
    const int h = m_plot->plotSize().height();
    EXPECT_EQ(countInPlot(kBlack), m_plot->plotSize().width() * h);
    for (const PlotLine& tick : geometry().ticks) {
        EXPECT_EQ(at(tick.from.x, h + 1), kBlack);
        EXPECT_EQ(at(tick.from.x, h + 3), kBlack);
        EXPECT_NE(at(tick.from.x, h), kBlack) << "the mark's end pixel is left out";
        EXPECT_NE(at(tick.from.x + 1, h + 2), kBlack);
    }
}

TEST_F(RenderedChart, TickMarksStandOutFromThePageInADarkPaletteToo)
{
    // Set after the fixture has shown the page, so the marks have to follow a palette change on a
    // visible page.
    const ScopedPalette dark(darkPalette());
    m_page->addMotorCurrentSample(200);
    grab();
    const int h = m_plot->plotSize().height();
    for (const PlotLine& tick : geometry().ticks) {
        // The column beside the mark gives the background it is really seen against, so no page
        // colour is assumed.
        const QColor page = at(tick.from.x + 1, h + 2);
        EXPECT_GE(layouts::contrastRatio(at(tick.from.x, h + 2), page), 3.0)
            << "at x " << tick.from.x << " on " << page.name().toStdString();
    }
}

TEST_F(RenderedChart, LimitLineAndCurveLieWhereTheGeometrySays)
{
    for (const std::uint16_t sample : {100, 100, 250, 250, 250}) {
        m_page->addMotorCurrentSample(sample);
    }
    m_page->setCurrentLimit(400);
    m_page->addMotorCurrentSample(250); // the limit shows with the next redraw
    grab();
    const CurrentPlotGeometry g = geometry();
    // Six samples give seven vertices, because the oldest one is drawn as a level first step.
    // Vertex k, from 1 on, belongs to sample k.
    ASSERT_EQ(g.curveSize, 7u);
    // At 400 mA the limit lies well away from the curve's 100 and 250 mA, so neither line paints
    // over the pixels checked for the other.
    const int limitRow = g.limitLine.from.y;
    EXPECT_EQ(limitRow, plotRowOf(400, m_plot->plotSize().height()));
    EXPECT_EQ(at(g.x0, limitRow), kRed);
    EXPECT_EQ(at(g.x0 + g.span - 1, limitRow), kRed);
    EXPECT_NE(at(g.x0 + g.span, limitRow), kRed) << "the line's end pixel is left out";
    EXPECT_EQ(at(g.x0 - 1, limitRow), kBlack);

    const PlotPoint flatVertex = g.curve[1];
    EXPECT_EQ(flatVertex, (PlotPoint{g.x0 + g.step, plotRowOf(100, m_plot->plotSize().height())}));
    EXPECT_EQ(at(flatVertex.x, flatVertex.y), kGreen);
    EXPECT_EQ(at(g.curve[0].x, g.curve[0].y), kGreen);
    const PlotPoint climbVertex = g.curve[2]; // starts the steep rise to 250 mA
    EXPECT_EQ(at(climbVertex.x, climbVertex.y), kGreen);
    // On a steep line the column holds for more than one row, so the pixel right above the vertex
    // is part of the curve as well.
    EXPECT_EQ(at(climbVertex.x, climbVertex.y - 1), kGreen);
    EXPECT_EQ(at(g.curve[3].x, g.curve[3].y), kGreen);
    const PlotPoint last = g.curve[6];
    // The last two samples are equal, so the final segment is level and its last drawn pixel lies
    // directly left of the end vertex.
    EXPECT_EQ(at(last.x - 1, last.y), kGreen);
    EXPECT_NE(at(last.x, last.y), kGreen) << "the curve's end pixel is left out";
}

TEST_F(RenderedChart, FrozenChartRepaintsItsLastPicture)
{
    for (const std::uint16_t sample : {100, 300, 200}) {
        m_page->addMotorCurrentSample(sample);
    }
    grab();
    // Copied out because the second grab replaces m_image.
    const QImage before = m_image.copy(m_plot->geometry());
    m_page->onStopStart();
    m_page->addMotorCurrentSample(500);
    // A redraw is asked for outright, so the equal picture shows that a frozen trace draws the
    // same again, not just that nothing was painted.
    m_page->drawCurrentPlot();
    grab();
    EXPECT_TRUE(m_image.copy(m_plot->geometry()) == before);
}

// The page's rendered text below the tick marks, as runs of inked columns (left and right end):
// one run a label, since the glyphs of a label stand closer together than the labels do. The gap
// allowed inside a label is a digit's width: fonts differ in their spacing (Windows' is wider).
std::vector<std::pair<int, int>> inkRuns(const QImage& page, const QRect& band, int gapInsideALabel)
{
    // Lightness runs from 0 to 255, and a column counts as inked with one pixel darker than this.
    // That suits dark text on a light page.
    constexpr int kInk = 160;
    std::vector<std::pair<int, int>> runs;
    for (int x = band.left(); x <= band.right(); ++x) {
        bool inked = false;
        for (int y = band.top(); y <= band.bottom() && !inked; ++y) {
            inked = page.pixelColor(x, y).lightness() < kInk;
        }
        if (!inked) {
            continue;
        }
        // With a gap of 8, inked columns 10, 11, 18 and 30 give the runs 10 to 18 and 30 to 30: 18
        // is 7 past 11 and joins, 30 is 12 past 18 and starts anew.
        if (!runs.empty() && x - runs.back().second <= gapInsideALabel) {
            runs.back().second = x;
        } else {
            runs.emplace_back(x, x);
        }
    }
    return runs;
}

TEST_F(RenderedChart, TimeAxisLabelsStandCentredUnderTheTickMarksTheyName)
{
    // No sample is needed, as the labels and tick marks do not depend on the trace.
    grab();
    const QRect plot = m_plot->geometry();
    const int labelsTop = plot.top() + m_plot->plotSize().height() + CurrentPlot::kStripRows;
    const QRect band(plot.left(), labelsTop, plot.width(), m_plot->fontMetrics().height());
    const std::vector<std::pair<int, int>> runs =
        inkRuns(m_image, band, m_plot->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const CurrentPlotGeometry g = geometry();
    const struct {
        const char* text;
        int tick;
    } labels[] = {{"0", 0}, {"5", 5}, {"10", 10}};
    // Runs come from left to right, so the first three are matched with the labels in order, and
    // further ink to their right does no harm.
    ASSERT_GE(runs.size(), std::size(labels));
    for (std::size_t k = 0; k < std::size(labels); ++k) {
        // Dividing by 2.0 keeps the half pixel: columns 20 to 25 have their centre at 22.5.
        const double glyphCentre = (runs[k].first + runs[k].second) / 2.0;
        const int tickX = plot.left() + g.ticks[static_cast<std::size_t>(labels[k].tick)].from.x;
        EXPECT_NEAR(glyphCentre, tickX, 1.0) << labels[k].text;
    }
    const auto* ten = control<QLabel>(1092);
    const auto* unit = control<QLabel>(1093);
    EXPECT_GT(unit->x(), ten->x() + ten->fontMetrics().horizontalAdvance(ten->text()))
        << "the unit moves along with the last label";
}

TEST(CurrentPlotPicture, FollowsTheDevicePixelRatio)
{
    CurrentTrace trace;
    ASSERT_TRUE(trace.addSample(100));
    // The second sample is needed for a limit line to exist at all.
    ASSERT_TRUE(trace.addSample(100));
    const CurrentPlotGeometry g = currentPlotGeometry(trace, 210, 100);
    const QImage picture = CurrentPlot::composePicture(g, QSize(210, 100), 2.0).toImage();
    EXPECT_EQ(picture.size(), QSize(420, 200));
    const int limitRow = g.limitLine.from.y;
    // At ratio 2, logical row r covers the device rows 2r and 2r + 1. Red in either will do, so
    // the test does not depend on how thick the line is drawn or to which side it is rounded.
    const bool redNearLine = picture.pixelColor(2 * g.x0 + 1, 2 * limitRow) == kRed ||
                             picture.pixelColor(2 * g.x0 + 1, 2 * limitRow + 1) == kRed;
    EXPECT_TRUE(redNearLine);
    EXPECT_EQ(picture.pixelColor(0, 0), kBlack);
}

} // namespace
} // namespace zelvano::test
