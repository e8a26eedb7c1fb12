#pragma once

#include "DialogTable.h"

namespace zelvano::layouts {

// The settings page "Einstellungen" and the ids its code refers to.
namespace settings_page {
inline constexpr int kSoftwareVersion = 1010;
inline constexpr int kSpeed = 1013;
inline constexpr int kVentilationDuration = 1014;
inline constexpr int kTiltWidth = 1017;
inline constexpr int kSignalGroup = 1045;
// The first hidden check box: the shortened group box ends at its top edge.
inline constexpr int kFirstHiddenSignal = 1023;
} // namespace settings_page

extern const DialogTable kSettingsPageLayout;

} // namespace zelvano::layouts
