#pragma once

#include <cstdint>
#include <optional>

namespace zelvano::tools {

// While it lives, a click into the console window starts no selection (QuickEdit off on Windows):
// a selection holds every write to the console, and so the program, until it ends. The console's
// own setting comes back afterwards. Nothing to do where terminals do not hold their writers.
class ConsoleSelectionOff {
public:
    ConsoleSelectionOff();
    ~ConsoleSelectionOff();
    ConsoleSelectionOff(const ConsoleSelectionOff&) = delete;
    ConsoleSelectionOff& operator=(const ConsoleSelectionOff&) = delete;

private:
    std::optional<std::uint32_t> m_savedMode;
};

} // namespace zelvano::tools
