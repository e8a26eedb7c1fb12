#include "TiltWidth.h"

#include <cmath>

namespace zelvano {
namespace {

constexpr std::size_t kLastSegmentEnd = kTiltWidthPointCount - 1;
constexpr double kLargestByte = 255.0;

double interpolate(double from, double to, double fromBase, double toBase, double at)
{
    return from + (to - from) / (toBase - fromBase) * (at - fromBase);
}

} // namespace

double roundHalfUp(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    if (std::fmod(scaled, 1.0) >= 0.5) {
        return std::ceil(scaled) / scale;
    }
    return std::floor(scaled) / scale;
}

double tiltValueToMillimetres(std::uint8_t tiltValue)
{
    if (tiltValue < tiltWidthTable[0].value) {
        return 0.0;
    }
    std::size_t i = 1;
    while (tiltWidthTable[i].value < tiltValue) {
        ++i; // ends at the end marker's 255 at the latest
    }
    const TiltWidthPoint& low = tiltWidthTable[i - 1];
    const TiltWidthPoint& high = tiltWidthTable[i];
    return interpolate(low.millimetres, high.millimetres, low.value, high.value, tiltValue);
}

std::uint8_t millimetresToTiltValue(double millimetres)
{
    if (millimetres < tiltWidthTable[0].millimetres) {
        return 0;
    }
    std::size_t i = 1;
    while (i < kTiltWidthPointCount && tiltWidthTable[i].millimetres < millimetres) {
        ++i;
    }
    if (i == kTiltWidthPointCount) {
        i = kLastSegmentEnd;
    }
    const TiltWidthPoint& low = tiltWidthTable[i - 1];
    const TiltWidthPoint& high = tiltWidthTable[i];
    const double value = interpolate(low.value, high.value, low.millimetres, high.millimetres, millimetres);
    const double rounded = roundHalfUp(value, 0);
    return rounded >= kLargestByte ? std::uint8_t{255} : static_cast<std::uint8_t>(rounded);
}

} // namespace zelvano
