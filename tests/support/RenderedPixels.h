#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

class QWidget;

namespace zelvano::test {

// Reading what a widget really drew: its pixels at the screen's scale, the colour behind a text, the
// text's own colour and how far its ink reaches. Rectangles are in the widget's logical pixels.
class RenderedPixels {
public:
    explicit RenderedPixels(QWidget& widget);

    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] qreal scale() const { return m_image.devicePixelRatio(); }
    // The colour most pixels of the area have: a field's or a page's background.
    [[nodiscard]] QColor commonColour(const QRect& area) const;
    // Of the area's pixels, the one that stands out most against background: a text's colour
    // where its strokes are solid.
    [[nodiscard]] QColor strongestAgainst(const QRect& area, const QColor& background) const;
    // The smallest rectangle holding every pixel of the area that differs clearly from background
    // (in logical pixels, so a fraction at scales other than 1); empty when there is none. A faint
    // threshold finds lines drawn in a shade close to the background, such as a group box's frame.
    static constexpr int kTextInk = 48;
    [[nodiscard]] QRectF inkBounds(const QRect& area, const QColor& background,
                                   int threshold = kTextInk) const;
    // The same for the pixels that differ clearly from another rendering of the same widget: what
    // one control drew where others drew too.
    [[nodiscard]] QRectF differenceBounds(const QRect& area, const RenderedPixels& other) const;

private:
    [[nodiscard]] QRect devicePixels(const QRect& area) const;
    template <class IsInk> [[nodiscard]] QRectF boundsOf(const QRect& area, IsInk isInk) const;

    QImage m_image;
};

} // namespace zelvano::test
