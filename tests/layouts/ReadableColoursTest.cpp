/*
 * Pins contrastRatio to known values, then uses it to judge the colours that readableColour
 * returns. That function starts from a given colour and moves it towards a limit until it reaches
 * the wanted ratio on the background. The cases cover a colour that is kept, one moved part of the
 * way and one that ends at the limit.
 */
#include "layouts/qt/ReadableColours.h"

#include <gtest/gtest.h>

namespace zelvano::layouts {
namespace {

TEST(ContrastRatio, KnownPairsFromTheGuidelines)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01)
            << c.a.name().toStdString() << " on " << c.b.name().toStdString();
    }
}

TEST(ReadableColour, KeepsAColourThatReadsAndMovesOneThatDoesNotOnlyAsFarAsNeeded)
{
    const QColor light(0xEF, 0xEF, 0xEF);
    EXPECT_EQ(readableColour(QColor(0x40, 0x40, 0x40), Qt::black, light, 5.0), QColor(0x40, 0x40, 0x40));

    const QColor moved = readableColour(QColor(0xBE, 0xBE, 0xBE), Qt::black, light, 5.0);
    EXPECT_GE(contrastRatio(moved, light), 5.0);
    EXPECT_LT(contrastRatio(moved, light), 5.5) << "darkened further than it had to be";

    const QColor dark(0x35, 0x35, 0x35);
    const QColor lightened = readableColour(QColor(0x7F, 0x7F, 0x7F), Qt::white, dark, 5.0);
    EXPECT_GT(lightened.red(), 0x7F);
    EXPECT_GE(contrastRatio(lightened, dark), 5.0);
}

TEST(ReadableColour, EndsAtItsLimitWhenNothingOnTheWayReads)
{
    const QColor grey(0x80, 0x80, 0x80);
    // The way from 0x90 to 0x70 crosses the background's own 0x80, where the ratio is 1, so the
    // limit comes back although it does not reach 4.5 either.
    EXPECT_EQ(readableColour(QColor(0x90, 0x90, 0x90), QColor(0x70, 0x70, 0x70), grey, 4.5),
              QColor(0x70, 0x70, 0x70));
}

} // namespace
} // namespace zelvano::layouts
