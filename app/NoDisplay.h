#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

namespace zelvano {

// The window's exit status when it has no display to open.
inline constexpr int kExitNoDisplay = 1;

// Without a display Qt ends the program with an abort and advice to reinstall it. These say what
// is missing and how to get a display instead, and end the program with kExitNoDisplay.

// Why the window cannot start, with what to do, when no display is named at all (no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM); nothing when one is, and always nothing on Windows and
// macOS.
[[nodiscard]] std::optional<std::string> missingDisplay(const std::string& program);

// While it lives, until started(), a display that is named but cannot be opened ends the program
// with that text instead of Qt's abort.
class DisplayFailureGuard {
public:
    explicit DisplayFailureGuard(const std::string& program);
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;

    // The application object exists: Qt's own handling of messages from now on.
    void started();

private:
    QtMessageHandler m_previous;
    bool m_installed = true;
};

} // namespace zelvano
