#pragma once

#include "DialogTable.h"

namespace zelvano::layouts {

// The main dialog "Zelvano" and the ids its code refers to.
namespace main_dialog {
inline constexpr int kConnect = 1003;
inline constexpr int kReadConfiguration = 1032;
inline constexpr int kWriteConfiguration = 1004;
inline constexpr int kFirmwareUpdate = 1026;
inline constexpr int kOpen = 1005;
inline constexpr int kStop = 1006;
inline constexpr int kClose = 1007;
inline constexpr int kVentilate = 1016;
inline constexpr int kPositionReset = 1008;
inline constexpr int kMasterReset = 1010;
inline constexpr int kReset = 1033;
inline constexpr int kQuit = 1042;
inline constexpr int kSheetPlaceholder = 1000;
inline constexpr int kHiddenOk = 1;
inline constexpr int kHiddenCancel = 2;
inline constexpr int kPortList = 1002;
inline constexpr int kLogo = 1044;
inline constexpr int kStatusBar = 59393;
inline constexpr int kAboutCommand = 32771;
inline constexpr int kAboutSystemCommand = 16;
} // namespace main_dialog

extern const DialogTable kMainDialogLayout;
// The menu bar: the one item "?".
inline constexpr const char* kMenuAboutText = "?";
// The About item of the window's system menu.
inline constexpr const char* kAboutMenuString = "Inf&o über Zelvano...";

} // namespace zelvano::layouts
