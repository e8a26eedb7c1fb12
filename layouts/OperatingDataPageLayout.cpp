#include "OperatingDataPageLayout.h"

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;
using namespace operating_data_page;

constexpr std::uint32_t kField = Disabled | AutoScroll;

// The values in two columns at the top, the chart group below. The current axis labels are fixed
// texts placed so that, with this dialog's font, they fall on the chart's scale. The time axis
// labels start where the table puts them; the page then centres them under their tick marks, whose
// step is whole pixels and so does not follow dialog units.
// clang-format off
constexpr std::array kControls = {
    ControlEntry{kNoId, K::LabelRight, "Position", 95, 12, 26, 8, NoFlags},
    ControlEntry{kPosition, K::Edit, "", 129, 9, 40, 14, kField},
    ControlEntry{kNoId, K::Label, "Endlage Zu", 83, 33, 38, 8, NoFlags},
    ControlEntry{kEndPositionClosed, K::Edit, "", 129, 30, 40, 14, kField},
    ControlEntry{kNoId, K::Label, "Endlage Auf", 81, 54, 40, 8, NoFlags},
    ControlEntry{kEndPositionOpen, K::Edit, "", 129, 50, 40, 14, kField},
    ControlEntry{kNoId, K::LabelRight, "Status", 219, 12, 21, 8, NoFlags},
    ControlEntry{kState, K::Edit, "", 249, 9, 144, 14, kField},
    ControlEntry{kNoId, K::LabelRight, "Lüften", 200, 28, 40, 8, NoFlags},
    ControlEntry{kVentilating, K::CheckBox, "", 249, 29, 16, 8, Disabled},
    ControlEntry{kNoId, K::LabelRight, "Zyklenzähler", 199, 47, 41, 8, NoFlags},
    ControlEntry{kCycleCounter, K::Edit, "", 249, 44, 40, 14, kField},
    ControlEntry{kNoId, K::LabelRight, "Letzter Fehler", 196, 67, 44, 8, NoFlags},
    ControlEntry{kLastError, K::Edit, "", 249, 64, 144, 14, kField},
    ControlEntry{kChartGroup, K::GroupBox, "Kraftverlauf", 3, 84, 394, 172, NoFlags},
    ControlEntry{kNoId, K::Label, "Motorstrom", 26, 97, 40, 8, NoFlags},
    ControlEntry{kMotorCurrent, K::Edit, "", 68, 95, 18, 12, kField},
    ControlEntry{kNoId, K::Label, "[mA]", 92, 97, 18, 8, NoFlags},
    ControlEntry{kNoId, K::Label, "Strombegrenzung", 121, 97, 62, 8, NoFlags},
    ControlEntry{kCurrentLimit, K::Edit, "", 185, 94, 24, 12, kField},
    ControlEntry{kNoId, K::Label, "[mA]", 215, 97, 18, 8, NoFlags},
    ControlEntry{kStopStart, K::PushButton, "Stop", 357, 93, 28, 14, NoFlags},
    ControlEntry{kCurrentPlot, K::Frame, "", 25, 111, 360, 129, BlackFrame},
    ControlEntry{kNoId, K::Label, "[mA]", 7, 110, 17, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "400", 8, 127, 13, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "300", 8, 153, 13, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "200", 8, 179, 13, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "100", 8, 204, 13, 8, NoFlags},
    ControlEntry{kNoId, K::LabelRight, "0", 13, 230, 8, 8, NoFlags},
    ControlEntry{kTimeLabel0, K::Label, "0", 34, 244, 8, 8, NoFlags},
    ControlEntry{kTimeLabel5, K::Label, "5", 200, 244, 8, 8, NoFlags},
    ControlEntry{kTimeLabel10, K::Label, "10", 364, 244, 10, 8, NoFlags},
    ControlEntry{kTimeUnitLabel, K::Label, "[s]", 379, 243, 12, 8, NoFlags},
};
// clang-format on

} // namespace

const DialogTable kOperatingDataPageLayout{131, "Bertriebsdaten", 409, 263, "MS Sans Serif", 8, kControls};

} // namespace zelvano::layouts
