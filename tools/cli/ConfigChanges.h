#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The keys of a configuration file and of config get --json; config set takes them as well as its
// short names (duration, tilt, signals).
inline constexpr const char* kSpeedKey = "speed";
inline constexpr const char* kVentilationKey = "ventilationMinutes";
inline constexpr const char* kTiltKey = "tiltMillimetres";
inline constexpr const char* kSignalsKey = "signalFlags";

// assignments: "speed=langsam", "duration=30", "tilt=80", "signals=0x1B" or
// "signals=Lüftungsfunktion gestartet,Positions Reset"; each key also by its file name
// ("ventilationMinutes=30").
[[nodiscard]] ConfigChangesResult parseConfigChanges(const std::vector<std::string>& assignments);

// A configuration file: one JSON object of the keys above, speed and signalFlags as strings, the
// two others as numbers, each checked as its assignment is. Unknown keys, a key given twice (under
// either name) and other types are refused.
[[nodiscard]] ConfigChangesResult parseConfigFile(std::string_view text);

// base with every value over gives in its place.
[[nodiscard]] ConfigChanges overriddenBy(ConfigChanges base, const ConfigChanges& over);

// Puts the changes into the page's members as the settings page's fields would.
void applyConfigChanges(const ConfigChanges& changes, SettingsModel& settings);

} // namespace zelvano::cli
