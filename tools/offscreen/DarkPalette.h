#pragma once

#include <QPalette>

namespace zelvano {

// A dark palette of the kind desktop dark themes give a Qt program, for rendering the window as a
// user of such a theme sees it (the screenshots, the tests of legibility).
[[nodiscard]] QPalette darkPalette();

} // namespace zelvano
