#pragma once

#include "DialogTable.h"

namespace zelvano::layouts {

// The password dialog of the firmware update.
namespace password_dialog {
inline constexpr int kPassword = 1038;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
} // namespace password_dialog

extern const DialogTable kPasswordDialogLayout;

} // namespace zelvano::layouts
