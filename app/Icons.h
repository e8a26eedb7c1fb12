#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelvano {

// The program's own pictures, drawn in code so they stay sharp at every size.
QIcon mainIcon();             // resource 141
QPixmap ventilationOnIcon();  // resource 145, 16 x 16
QPixmap ventilationOffIcon(); // resource 147, 16 x 16
QPixmap logoPixmap();         // resource 152, 143 x 60

} // namespace zelvano
