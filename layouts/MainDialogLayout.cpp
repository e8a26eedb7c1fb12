#include "MainDialogLayout.h"

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;
using namespace main_dialog;

// Communication across the top, the sheet below it on the left (placed relative to the hidden
// sheet placeholder), the drive buttons on the right, the logo and "Beenden" below them.
// clang-format off
constexpr std::array kControls = {
    ControlEntry{kNoId, K::GroupBox, "Kommunikation", 7, 4, 526, 40, NoFlags},
    ControlEntry{kPortList, K::DropList, "", 15, 20, 80, 100, NoFlags},
    ControlEntry{kConnect, K::PushButton, "Verbinden", 103, 18, 80, 16, NoFlags},
    ControlEntry{kReadConfiguration, K::PushButton, "Konfiguration lesen", 191, 18, 100, 16, Disabled},
    ControlEntry{kWriteConfiguration, K::PushButton, "Konfiguration schreiben", 299, 18, 110, 16, Disabled},
    ControlEntry{kFirmwareUpdate, K::PushButton, "Firmware-Update", 445, 18, 80, 16, NoFlags},
    ControlEntry{kSheetPlaceholder, K::Frame, "", 7, 62, 415, 233, Hidden},
    ControlEntry{kNoId, K::GroupBox, "Bedienung", 433, 50, 100, 170, NoFlags},
    ControlEntry{kOpen, K::PushButton, "Auf", 443, 66, 80, 16, Disabled},
    ControlEntry{kStop, K::PushButton, "Stop", 443, 88, 80, 16, Disabled},
    ControlEntry{kClose, K::PushButton, "Zu", 443, 110, 80, 16, Disabled},
    ControlEntry{kVentilate, K::PushButton, "Lüften", 443, 136, 80, 16, Disabled},
    ControlEntry{kPositionReset, K::PushButton, "Positions-Reset", 443, 162, 80, 16, Disabled},
    ControlEntry{kMasterReset, K::PushButton, "Master-Reset", 443, 184, 80, 16, Disabled},
    ControlEntry{kReset, K::PushButton, "Reset", 443, 184, 80, 16, Disabled},
    ControlEntry{kLogo, K::Icon, "", 436, 240, 95, 38, NoFlags},
    ControlEntry{kQuit, K::PushButton, "Beenden", 443, 320, 80, 16, NoFlags},
    ControlEntry{kHiddenOk, K::DefaultPushButton, "Beenden", 443, 320, 80, 16, Hidden | Disabled},
    ControlEntry{kHiddenCancel, K::PushButton, "Abbrechen", 443, 320, 80, 16, Hidden},
};
// clang-format on

} // namespace

const DialogTable kMainDialogLayout{102, "Zelvano", 540, 383, "MS Sans Serif", 8, kControls};

} // namespace zelvano::layouts
