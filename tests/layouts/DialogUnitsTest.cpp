#include "layouts/qt/DialogUnits.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>

namespace zelvano::layouts {
namespace {

struct MulDivCase {
    int number, numerator, denominator, expected;
};

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero)
{
    const MulDivCase cases[] = {
        {7, 6, 4, 11},
        {1, 6, 4, 2},
        {1, 5, 4, 1},
        {3, 5, 4, 4},
        {-3, 6, 4, -5},
        {-1, 5, 4, -1},
        {3, -6, 4, -5},
        {62, 13, 8, 101},
        {0, 13, 8, 0},
        {5, 13, 0, 0},
        {100000, 100000, 100000, 100000}, // the product needs 64 bits
    };
    for (const MulDivCase& c : cases) {
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(DialogUnits, ConvertsEachCoordinateWithTheBaseUnits)
{
    const DialogBaseUnits units{6, 13};
    // The sheet placeholder of the main dialog and a check box of the settings page.
    EXPECT_EQ(dialogRectToPixels(units, 7, 62, 415, 233), QRect(11, 101, 623, 379));
    EXPECT_EQ(dialogRectToPixels(units, 237, 107, 130, 10), QRect(356, 174, 195, 16));
    const DialogBaseUnits wide{7, 15};
    EXPECT_EQ(dialogRectToPixels(wide, 105, 76, 40, 14), QRect(184, 143, 70, 26));
}

TEST(DialogUnits, BaseUnitsComeFromTheAverageLetterWidthAndTheFontHeight)
{
    const QFont font = dialogFont(DialogTable{1, "", 10, 10, "MS Sans Serif", 8, {}});
    const DialogBaseUnits units = baseUnitsOf(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(units.y, metrics.height());
    // The rounded average lies within half a pixel of the average.
    const double average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0;
    EXPECT_LE(std::abs(units.x - average), 0.5);
    EXPECT_GT(units.x, 0);
    // A larger font gives larger units.
    const DialogBaseUnits larger = baseUnitsOf(QFont(font.family(), 16));
    EXPECT_GT(larger.x, units.x);
    EXPECT_GT(larger.y, units.y);
}

} // namespace
} // namespace zelvano::layouts
