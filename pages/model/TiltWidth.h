#pragma once

#include <array>
#include <cstdint>

namespace zelvano {

// The drive's tilt value against the opening of the sash in millimetres, ascending in both
// columns, between the points linear. The last entry only marks the end.
struct TiltWidthPoint {
    double millimetres;
    std::uint8_t value;
};

inline constexpr std::size_t kTiltWidthPointCount = 31;

inline constexpr std::array<TiltWidthPoint, kTiltWidthPointCount + 1> tiltWidthTable = {{
    {6.62, 25},   {13.45, 26},  {24.73, 28},  {33.35, 30},  {40.55, 32},  {46.84, 34}, {52.44, 36},
    {57.56, 38},  {62.25, 40},  {66.61, 42},  {70.7, 44},   {74.48, 46},  {78.09, 48}, {81.49, 50},
    {84.76, 52},  {87.79, 54},  {90.71, 56},  {93.53, 58},  {96.17, 60},  {98.71, 64}, {101.13, 66},
    {103.49, 68}, {105.7, 70},  {107.85, 72}, {109.89, 74}, {111.84, 76}, {113.7, 78}, {115.5, 80},
    {117.21, 82}, {118.85, 84}, {120.0, 87},  {-1.0, 255},
}};

// Rounds to n decimals, halves upwards: fraction (remainder of x * 10^n divided by 1) >= 0.5 rounds up.
[[nodiscard]] double roundHalfUp(double x, int decimals);

// 0.0 below the first table value; values above 87 are the caller's to limit.
[[nodiscard]] double tiltValueToMillimetres(std::uint8_t tiltValue);

// 0 below the first table millimetres; beyond 120 mm the last segment is extended. A result that
// does not fit a byte saturates at 255.
[[nodiscard]] std::uint8_t millimetresToTiltValue(double millimetres);

} // namespace zelvano
