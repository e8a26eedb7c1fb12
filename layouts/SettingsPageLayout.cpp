#include "SettingsPageLayout.h"

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;
using namespace settings_page;

constexpr int kSignalX = 237;
constexpr int kSignalWidth = 130;
constexpr int kSignalHeight = 10;

// The values on the left, the acoustic signals in their group box on the right, the note below.
// The check boxes are in the order of their rows; the drive's bit order is another.
// clang-format off
constexpr std::array kControls = {
    ControlEntry{kNoId, K::LabelRight, "Software-Version", 37, 25, 54, 8, NoFlags},
    ControlEntry{kSoftwareVersion, K::Edit, "", 105, 22, 40, 14, Disabled | ReadOnly | AutoScroll},
    ControlEntry{kNoId, K::LabelRight, "Geschwindigkeit", 38, 53, 53, 8, NoFlags},
    ControlEntry{kSpeed, K::DropList, "schnell\nlangsam", 105, 50, 48, 52, Disabled},
    ControlEntry{kNoId, K::LabelRight, "Lüftungsdauer", 45, 78, 46, 8, NoFlags},
    ControlEntry{kVentilationDuration, K::NumericEdit, "0", 105, 76, 40, 14, Disabled | AutoScroll},
    ControlEntry{kNoId, K::Label, "Minuten", 155, 80, 26, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "Kippweite", 37, 111, 54, 8, NoFlags},
    ControlEntry{kTiltWidth, K::NumericEdit, "0", 105, 107, 40, 14, Disabled | AutoScroll},
    ControlEntry{kNoId, K::Label, "mm", 156, 110, 14, 8, NoFlags},
    ControlEntry{kSignalGroup, K::GroupBox, "Akustische Signale", 216, 22, 165, 158, NoFlags},
    ControlEntry{1018, K::CheckBox, "Lüftungsfunktion gestartet", kSignalX, 42, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1020, K::CheckBox, "Endlage ZU eingelernt", kSignalX, 57, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1021, K::CheckBox, "Umschaltung Geschwindigkeit", kSignalX, 73, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1022, K::CheckBox, "Positions Reset", kSignalX, 89, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1023, K::CheckBox, "Master Reset", kSignalX, 107, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1025, K::CheckBox, "Unbekannte Position", kSignalX, 124, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1024, K::CheckBox, "Kalibriervorgang", kSignalX, 142, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{1040, K::CheckBox, "Selbsttest", kSignalX, 159, kSignalWidth, kSignalHeight, Disabled},
    ControlEntry{kNoId, K::Label,
                "Hinweis:  geänderte Einstellungen werden erst nach dem Beschreiben (Konfiguration Schreiben) ",
                46, 220, 313, 8, NoFlags},
    ControlEntry{kNoId, K::Label, "des Quarn Vexlo Drive wirksam", 77, 231, 104, 8, NoFlags},
};
// clang-format on

} // namespace

const DialogTable kSettingsPageLayout{129, "Einstellungen", 400, 249, "MS Sans Serif", 8, kControls};

} // namespace zelvano::layouts
