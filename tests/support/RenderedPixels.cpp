/*
 * Renders a widget once into an image and answers questions about colours and drawn extents from
 * that copy alone. Callers pass rectangles in logical pixels; devicePixels turns them into clipped
 * image pixels, which the queries scan row by row. The two bounds queries share one scan, differ
 * only in their test for a pixel, and convert the result back to logical pixels.
 */
#include "RenderedPixels.h"

#include "layouts/qt/ReadableColours.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelvano::test {
namespace {

// The largest difference of the three channels, not their sum, so a change in one channel is
// enough: (10, 20, 30) against (10, 80, 25) gives 60. Alpha is left out.
int channelDistance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

RenderedPixels::RenderedPixels(QWidget& widget) : m_image(widget.grab().toImage()) {}

QRect RenderedPixels::devicePixels(const QRect& area) const
{
    const qreal s = scale();
    // The position rounds down and the size rounds up: at scale 1.5, x 3 and width 5 become 4 and
    // 8.
    const QRect device(static_cast<int>(std::floor(area.x() * s)), static_cast<int>(std::floor(area.y() * s)),
                       static_cast<int>(std::ceil(area.width() * s)),
                       static_cast<int>(std::ceil(area.height() * s)));
    // Clipping keeps the pixel reads inside the image; an area wholly outside becomes empty and
    // the callers' loops do not run.
    return device.intersected(m_image.rect());
}

QColor RenderedPixels::commonColour(const QRect& area) const
{
    std::map<QRgb, int> counts;
    const QRect device = devicePixels(area);
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            ++counts[m_image.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // An empty area gives an invalid colour. On a tie the smallest QRgb value wins, since the map
    // is sorted by it and max_element keeps the first maximum.
    return most == counts.end() ? QColor() : QColor(most->first);
}

QColor RenderedPixels::strongestAgainst(const QRect& area, const QColor& background) const
{
    QColor strongest = background;
    // A pixel must exceed a ratio of 1.0 to replace the background, so an empty area returns the
    // background itself.
    double best = 1.0;
    const QRect device = devicePixels(area);
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            const QColor colour = m_image.pixelColor(x, y);
            const double ratio = layouts::contrastRatio(colour, background);
            if (ratio > best) {
                best = ratio;
                strongest = colour;
            }
        }
    }
    return strongest;
}

template <class IsInk> QRectF RenderedPixels::boundsOf(const QRect& area, IsInk isInk) const
{
    const QRect device = devicePixels(area);
    QRect ink;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (isInk(x, y)) {
                // Uniting with the initially null rectangle yields just the first ink pixel; later
                // ones stretch it.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    if (ink.isEmpty()) {
        return {};
    }
    const qreal s = scale();
    return QRectF(ink.x() / s, ink.y() / s, ink.width() / s, ink.height() / s);
}

QRectF RenderedPixels::inkBounds(const QRect& area, const QColor& background, int threshold) const
{
    return boundsOf(area, [&](int x, int y) {
        return channelDistance(m_image.pixelColor(x, y), background) > threshold;
    });
}

QRectF RenderedPixels::differenceBounds(const QRect& area, const RenderedPixels& other) const
{
    // Both images are read at the same device coordinates, so the other rendering must have the
    // same size and scale.
    return boundsOf(area, [&](int x, int y) {
        return channelDistance(m_image.pixelColor(x, y), other.m_image.pixelColor(x, y)) > kTextInk;
    });
}

} // namespace zelvano::test
