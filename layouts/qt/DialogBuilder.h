#pragma once

#include "layouts/DialogTable.h"
#include "layouts/qt/DialogUnits.h"

#include <functional>
#include <map>

class QWidget;

namespace zelvano::layouts {

// Makes the widget for one control, or returns nullptr to leave it to the builder. Lets a caller
// supply its own widget classes (such as a numeric edit) without this library knowing them.
using ControlFactory = std::function<QWidget*(const ControlEntry& control, QWidget* parent)>;

struct BuiltDialog {
    DialogBaseUnits units;
    std::map<int, QWidget*> controls; // by id; controls without an id are not listed
};

// Builds every control of a dialog table into parent, in table order (later controls lie above
// earlier ones), at its geometry converted from dialog units with the dialog font's base units.
// Each control gets its text, its initial flags (Disabled, Hidden, ReadOnly) and, when it has an
// id, the object name "c<id>". The parent gets the dialog font and the dialog's size.
//
// Kinds: Label / LabelRight a QLabel (left / right aligned), Edit and NumericEdit a QLineEdit,
// PasswordEdit a QLineEdit showing no text, DropList a QComboBox whose entries are the text's
// lines (its height is the closed box's own; the table's height is the dropped list),
// CheckBox a QCheckBox, GroupBox a QGroupBox (no layout), Frame a QFrame (BlackFrame: a black box),
// Icon a QLabel for a pixmap, PushButton a QPushButton, DefaultPushButton the default QPushButton;
// each button presses on Return while it has the focus.
[[nodiscard]] BuiltDialog buildDialog(const DialogTable& table, QWidget* parent,
                                      const ControlFactory& factory = {});

} // namespace zelvano::layouts
