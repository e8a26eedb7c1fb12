#pragma once

#include <QColor>

namespace zelvano::layouts {

// The contrast ratio of two colours as accessibility guidelines define it: (L1 + 0.05) / (L2 + 0.05)
// with L1 the lighter colour's relative luminance; 1 for equal colours, 21 for black on white.
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

// The colour nearest to `start` on the straight way from `start` to `limit` whose contrast
// against background reaches minimum; `limit` when none short of it does. Keeps a palette's own
// shade where that reads well and darkens or lightens it only as far as needed.
[[nodiscard]] QColor readableColour(const QColor& start, const QColor& limit, const QColor& background,
                                    double minimum);

} // namespace zelvano::layouts
