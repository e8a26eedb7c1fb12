// Run once per screen scale (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2).
#include "PageFixture.h"

#include "layouts/OperatingDataPageLayout.h"
#include "support/RenderedPixels.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvano::test {
namespace {

// As far from the frame as the chart's own right edge is at the least.
constexpr qreal kLeastGap = 4.0;
constexpr int kFaintLine = 16;

class TimeAxisUnit : public PageFixture, public ::testing::Test {};

TEST_F(TimeAxisUnit, KeepsItsDistanceFromTheFrameOfKraftverlauf)
{
    openTab();
    m_sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
    auto* unit = control<QLabel>(layouts::operating_data_page::kTimeUnitLabel);
    const auto* group = m_sheet->findChild<QGroupBox*>();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(unit->text(), "[s]");

    // The text is what showing the label adds; the frame, the first ink right of the label's start
    // on the text's rows with the label hidden.
    unit->hide();
    const RenderedPixels without(*m_sheet);
    unit->show();
    const RenderedPixels pixels(*m_sheet);
    const QRect band(unit->x(), unit->y(), group->geometry().right() + 2 - unit->x(), unit->height());
    const QRectF ink = pixels.differenceBounds(band, without);
    const QRectF frame = without.inkBounds(band, without.commonColour(band), kFaintLine);
    ASSERT_FALSE(ink.isEmpty());
    ASSERT_FALSE(frame.isEmpty());
    const qreal gap = frame.left() - ink.right();
    std::printf("unit [s] at scale %.2f: ink ends at %.2f, frame at %.2f, gap %.2f px\n", pixels.scale(),
                ink.right(), frame.left(), gap);
    EXPECT_GE(gap, kLeastGap);
}

} // namespace
} // namespace zelvano::test
