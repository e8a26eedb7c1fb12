#include "PasswordDialogLayout.h"

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;
using namespace password_dialog;

// clang-format off
constexpr std::array kControls = {
    ControlEntry{kNoId, K::Label, "Bitte geben Sie Ihr Passwort ein", 41, 17, 101, 8, NoFlags},
    ControlEntry{kPassword, K::PasswordEdit, "", 71, 34, 40, 14, AutoScroll},
    ControlEntry{kOk, K::DefaultPushButton, "OK", 37, 66, 50, 14, NoFlags},
    ControlEntry{kCancel, K::PushButton, "Cancel", 100, 66, 50, 14, NoFlags},
};
// clang-format on

} // namespace

const DialogTable kPasswordDialogLayout{143, "Passwort", 186, 95, "MS Sans Serif", 8, kControls};

} // namespace zelvano::layouts
