#pragma once

#include "layouts/DialogTable.h"

#include <QFont>
#include <QRect>
#include <QSize>

namespace zelvano::layouts {

// Dialog units as the dialog framework converts them: one horizontal unit is a quarter of the
// font's average character width, one vertical unit an eighth of its height.
struct DialogBaseUnits {
    int x; // average width of the 52 letters A-Z a-z, rounded
    int y; // the font's height
};

// number * numerator / denominator with the intermediate product in 64 bits, rounded half away
// from zero; 0 for a zero denominator.
[[nodiscard]] int mulDiv(int number, int numerator, int denominator);

[[nodiscard]] QFont dialogFont(const DialogTable& table);
[[nodiscard]] DialogBaseUnits baseUnitsOf(const QFont& font);

[[nodiscard]] int dialogXToPixels(const DialogBaseUnits& units, int x);
[[nodiscard]] int dialogYToPixels(const DialogBaseUnits& units, int y);
[[nodiscard]] QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
[[nodiscard]] QRect controlRectInPixels(const DialogBaseUnits& units, const ControlEntry& control);
// The dialog's client size in pixels.
[[nodiscard]] QSize dialogSizeInPixels(const DialogTable& table);

} // namespace zelvano::layouts
