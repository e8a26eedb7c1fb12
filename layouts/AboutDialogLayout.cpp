#include "AboutDialogLayout.h"

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;
using namespace about_dialog;

// clang-format off
constexpr std::array kControls = {
    ControlEntry{kIcon, K::Icon, "", 11, 17, 20, 20, NoFlags},
    ControlEntry{kVersionText, K::Label, "Zelvano Version 1.0", 40, 10, 130, 8, NoFlags},
    ControlEntry{kNoId, K::Label, "Servicewerkzeug für den Vexlo Drive", 40, 25, 130, 8, NoFlags},
    ControlEntry{kOk, K::DefaultPushButton, "OK", 178, 7, 50, 14, NoFlags},
};
// clang-format on

} // namespace

const DialogTable kAboutDialogLayout{100, "Info über Zelvano", 235, 55, "MS Sans Serif", 8, kControls};

} // namespace zelvano::layouts
