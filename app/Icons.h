#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

namespace zelvano {

// The program's own pictures, drawn in code so they stay sharp at every size.
QIcon mainIcon();             // resource 141
QPixmap ventilationOnIcon();  // resource 145, 16 x 16
QPixmap ventilationOffIcon(); // resource 147, 16 x 16
// Resource 152, 143 x 60, for a window of this palette at this pixel density: the brand's blue
// and grey where they stand out from the window's background by 4.5:1, lighter (or darker) shades
// of them where they do not, as in a dark palette.
QPixmap logoPixmap(const QPalette& palette, qreal devicePixelRatio);

} // namespace zelvano
