#pragma once

class QWidget;

namespace zelvano::layouts {

// A disabled edit used as a display keeps its text legible: the palette's disabled text colour is
// darkened (or, in a dark palette, lightened) towards the normal text colour until it reads at
// 5:1 against the disabled background, and again whenever the widget's palette changes.
void keepDisabledTextReadable(QWidget& edit);

} // namespace zelvano::layouts
