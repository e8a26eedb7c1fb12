#pragma once

#include <QSize>

namespace zelvano {

// The window's client area on a screen that leaves `space` for the whole window, of which its
// frame, title bar and menu bar take `chrome`: the content's own size where it fits; otherwise
// as much as fits, with room for the scroll bars (each `scrollBar` thick) that then bring the
// rest into view. A bar is given room only in the direction that needs one, as far as it fits.
[[nodiscard]] QSize fittedClientSize(QSize content, QSize space, QSize chrome, int scrollBar);

} // namespace zelvano
