#pragma once

#include "DialogTable.h"

namespace zelvano::layouts {

// The About box "Info über Zelvano"; the version field receives the version line at run time.
namespace about_dialog {
inline constexpr int kVersionText = 1001;
inline constexpr int kIcon = 1002;
inline constexpr int kOk = 1;
} // namespace about_dialog

extern const DialogTable kAboutDialogLayout;

} // namespace zelvano::layouts
