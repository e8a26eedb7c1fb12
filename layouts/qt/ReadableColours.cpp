/*
 * Picks a legible text colour by walking in fixed steps from one colour towards another and
 * measuring each candidate against the background. Channels are linearised and weighted into a
 * luminance, and two luminances give the ratio that ends the walk. Nothing is kept between calls.
 */
#include "ReadableColours.h"

#include <algorithm>
#include <cmath>

namespace zelvano::layouts {
namespace {

constexpr int kBlendSteps = 64;

double linearChannel(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF()) +
           0.0722 * linearChannel(colour.blueF());
}

int blend(int from, int to, int step)
{
    // Integer division cuts towards zero: from 0 to 255, step 32 gives 127.
    return from + (to - from) * step / kBlendSteps;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColour(const QColor& start, const QColor& limit, const QColor& background, double minimum)
{
    // Stops at step 63, so limit is returned unmeasured and may itself miss minimum.
    for (int step = 0; step < kBlendSteps; ++step) {
        const QColor candidate(blend(start.red(), limit.red(), step),
                               blend(start.green(), limit.green(), step),
                               blend(start.blue(), limit.blue(), step));
        if (contrastRatio(candidate, background) >= minimum) {
            return candidate;
        }
    }
    return limit;
}

} // namespace zelvano::layouts
