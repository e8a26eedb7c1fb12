/*
 * Checks the conversion between the drive's tilt values and millimetres, which interpolates
 * between the points of a table, and the rounding function roundHalfUp. The first tests check the
 * table's own rules and that its points convert exactly; the later ones take values between,
 * before and beyond the points.
 */
#include "pages/model/TiltWidth.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

// Interpolated results such as 119.6166666666667 have no exact double, so they are compared with a
// small tolerance.
constexpr double kTolerance = 1e-9;

TEST(TiltWidthTable, AscendsInBothColumnsAndEndsWithTheMarker)
{
    // Interpolation needs strictly rising neighbours, since two equal entries would leave a
    // segment of zero width to divide by.
    for (std::size_t i = 1; i < kTiltWidthPointCount; ++i) {
        EXPECT_LT(tiltWidthTable[i - 1].millimetres, tiltWidthTable[i].millimetres) << i;
        EXPECT_LT(tiltWidthTable[i - 1].value, tiltWidthTable[i].value) << i;
    }
    // The marker sits one place behind the last real point, so the array holds one entry more than
    // kTiltWidthPointCount says.
    EXPECT_EQ(tiltWidthTable[kTiltWidthPointCount].millimetres, -1.0);
    EXPECT_EQ(tiltWidthTable[kTiltWidthPointCount].value, 255);
}

TEST(TiltWidthTable, EveryPointConvertsToItselfInBothDirections)
{
    for (std::size_t i = 0; i < kTiltWidthPointCount; ++i) {
        const TiltWidthPoint& point = tiltWidthTable[i];
        EXPECT_NEAR(tiltValueToMillimetres(point.value), point.millimetres, kTolerance) << i;
        EXPECT_EQ(millimetresToTiltValue(point.millimetres), point.value) << i;
    }
}

struct ToMillimetresCase {
    std::uint8_t tiltValue;
    double millimetres;
};

class TiltValueToMillimetres : public ::testing::TestWithParam<ToMillimetresCase> {};

TEST_P(TiltValueToMillimetres, InterpolatesBetweenTablePoints)
{
    EXPECT_NEAR(tiltValueToMillimetres(GetParam().tiltValue), GetParam().millimetres, kTolerance);
}

// Below the first point, 25 with 6.62 mm, there is no interpolation: 24 still gives 0.
INSTANTIATE_TEST_SUITE_P(Values, TiltValueToMillimetres,
                         ::testing::Values(ToMillimetresCase{0, 0.0}, ToMillimetresCase{24, 0.0},
                                           ToMillimetresCase{25, 6.62}, ToMillimetresCase{27, 19.09},
                                           ToMillimetresCase{35, 49.64}, ToMillimetresCase{36, 52.44},
                                           ToMillimetresCase{62, 97.44},
                                           ToMillimetresCase{86, 119.6166666666667},
                                           ToMillimetresCase{87, 120.0}));

struct ToTiltValueCase {
    double millimetres;
    std::uint8_t tiltValue;
};

class MillimetresToTiltValue : public ::testing::TestWithParam<ToTiltValueCase> {};

TEST_P(MillimetresToTiltValue, InterpolatesAndRoundsHalfUp)
{
    EXPECT_EQ(millimetresToTiltValue(GetParam().millimetres), GetParam().tiltValue) << GetParam().millimetres;
}

// 51 mm lies between 49.64 (35) and 52.44 (36), at about 35.49, and rounds to 35; 52 mm lies at
// about 35.84 and rounds to 36. 6.61 mm is just short of the first point and gives 0. Very large
// widths stop at 255 instead of wrapping around.
INSTANTIATE_TEST_SUITE_P(Values, MillimetresToTiltValue,
                         ::testing::Values(ToTiltValueCase{0.0, 0}, ToTiltValueCase{6.61, 0},
                                           ToTiltValueCase{7.0, 25}, ToTiltValueCase{50.0, 35},
                                           ToTiltValueCase{51.0, 35}, ToTiltValueCase{52.0, 36},
                                           ToTiltValueCase{97.44, 62}, ToTiltValueCase{119.0, 84},
                                           ToTiltValueCase{120.0, 87},
                                           // beyond 120 mm the last segment goes on; the caller limits to 87
                                           ToTiltValueCase{121.0, 90}, ToTiltValueCase{1.0e9, 255}));

struct RoundCase {
    double x;
    int decimals;
    double rounded;
};

class RoundHalfUp : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfUp, RoundsHalvesUpwards)
{
    EXPECT_DOUBLE_EQ(roundHalfUp(GetParam().x, GetParam().decimals), GetParam().rounded);
}

// 2.5 and 1.25 have exact binary forms, so these rows test real halves and not numbers slightly
// below or above them.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfUp,
                         ::testing::Values(RoundCase{6.62, 0, 7.0}, RoundCase{49.64, 0, 50.0},
                                           RoundCase{52.44, 0, 52.0}, RoundCase{2.5, 0, 3.0},
                                           RoundCase{2.4999, 0, 2.0}, RoundCase{0.0, 0, 0.0},
                                           RoundCase{1.25, 1, 1.3}, RoundCase{1.24, 1, 1.2},
                                           // the remainder of a negative number is negative: rounds down
                                           RoundCase{-2.5, 0, -3.0}));

} // namespace
} // namespace zelvano
