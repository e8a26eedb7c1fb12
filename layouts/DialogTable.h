#pragma once

#include <cstdint>
#include <span>

namespace zelvano::layouts {

// Dialog layouts as data: every control with its id, kind, text, geometry in dialog units and its
// initial state, so widgets are built from the table and every control can be found by its id.
enum class ControlKind {
    PushButton,
    DefaultPushButton,
    Label,      // left-aligned static text
    LabelRight, // right-aligned static text
    Edit,       // single-line edit
    PasswordEdit,
    NumericEdit,
    DropList, // drop-down list combo box
    CheckBox,
    GroupBox,
    Frame, // static frame (placeholder or plot area)
    Icon,
};

enum ControlFlag : std::uint32_t {
    NoFlags = 0,
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    ReadOnly = 1u << 2,
    AutoScroll = 1u << 3,
    BlackFrame = 1u << 4,
};

inline constexpr int kNoId = -1;

struct ControlEntry {
    int id;
    ControlKind kind;
    const char* text;        // UTF-8
    int x, y, width, height; // dialog units
    std::uint32_t flags;
};

struct DialogTable {
    int id;
    const char* caption; // UTF-8
    int width, height;   // dialog units
    const char* fontFamily;
    int pointSize;
    std::span<const ControlEntry> controls;
};

} // namespace zelvano::layouts
