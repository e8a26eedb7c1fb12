#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvano {
class SettingsModel;
}

namespace zelvano::cli {

// New acoustic-signal flags: a number sets every bit; a list of captions sets the visible boxes
// exactly and ticks the hidden ones it names, leaving the other hidden bits as the drive has them,
// as the settings page does.
struct SignalChange {
    std::uint8_t flags = 0;
    bool keepUnnamedHidden = false;
};

// The values "config set" changes, in the settings page's units; the rest stay as read.
struct ConfigChanges {
    std::optional<int> speedIndex;
    std::optional<std::uint32_t> ventilationMinutes;
    std::optional<std::uint32_t> tiltMillimetres;
    std::optional<SignalChange> signalFlags;
};

struct ConfigChangesResult {
    ConfigChanges changes;
    // Empty when every assignment was understood and in range, else the message for the user.
    std::string error;
};

// assignments: "speed=langsam", "duration=30", "tilt=80", "signals=0x1B" or
// "signals=Lüftungsfunktion gestartet,Positions Reset".
[[nodiscard]] ConfigChangesResult parseConfigChanges(const std::vector<std::string>& assignments);

// Puts the changes into the page's members as the settings page's fields would.
void applyConfigChanges(const ConfigChanges& changes, SettingsModel& settings);

} // namespace zelvano::cli
