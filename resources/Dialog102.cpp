#include "Dialog102.h"

#include <array>

namespace zelvano::resources {
namespace {

using K = ControlKind;
using namespace main_dialog;

// Communication across the top, the sheet below it on the left (placed relative to the hidden
// placeholder 1000), the drive buttons on the right, the logo and "Beenden" below them.
// clang-format off
constexpr std::array kControls = {
    ControlSpec{kNoId, K::GroupBox, "Kommunikation", 7, 4, 526, 40, NoFlags},
    ControlSpec{kPortList, K::DropList, "", 15, 20, 80, 100, NoFlags},
    ControlSpec{kConnect, K::PushButton, "Verbinden", 103, 18, 80, 16, NoFlags},
    ControlSpec{kReadConfiguration, K::PushButton, "Konfiguration lesen", 191, 18, 100, 16, Disabled},
    ControlSpec{kWriteConfiguration, K::PushButton, "Konfiguration schreiben", 299, 18, 110, 16, Disabled},
    ControlSpec{kFirmwareUpdate, K::PushButton, "Firmware-Update", 445, 18, 80, 16, NoFlags},
    ControlSpec{kSheetPlaceholder, K::Frame, "", 7, 62, 415, 233, Hidden},
    ControlSpec{kNoId, K::GroupBox, "Bedienung", 433, 50, 100, 170, NoFlags},
    ControlSpec{kOpen, K::PushButton, "Auf", 443, 66, 80, 16, Disabled},
    ControlSpec{kStop, K::PushButton, "Stop", 443, 88, 80, 16, Disabled},
    ControlSpec{kClose, K::PushButton, "Zu", 443, 110, 80, 16, Disabled},
    ControlSpec{kVentilate, K::PushButton, "Lüften", 443, 136, 80, 16, Disabled},
    ControlSpec{kPositionReset, K::PushButton, "Positions-Reset", 443, 162, 80, 16, Disabled},
    ControlSpec{kMasterReset, K::PushButton, "Master-Reset", 443, 184, 80, 16, Disabled},
    ControlSpec{kReset, K::PushButton, "Reset", 443, 184, 80, 16, Disabled},
    ControlSpec{kLogo, K::Icon, "", 436, 240, 95, 38, NoFlags},
    ControlSpec{kQuit, K::PushButton, "Beenden", 443, 320, 80, 16, NoFlags},
    ControlSpec{kHiddenOk, K::DefaultPushButton, "Beenden", 443, 320, 80, 16, Hidden | Disabled},
    ControlSpec{kHiddenCancel, K::PushButton, "Abbrechen", 443, 320, 80, 16, Hidden},
};
// clang-format on

} // namespace

const DialogSpec kDialog102{102, "Zelvano", 540, 383, "MS Sans Serif", 8, kControls};

} // namespace zelvano::resources
