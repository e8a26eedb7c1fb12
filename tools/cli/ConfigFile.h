#pragma once

#include "CliOptions.h"
#include "ConfigChanges.h"
#include "ExitCodes.h"

#include <cstddef>
#include <string>

namespace zelvano {
class SettingsModel;
}

namespace zelvano::cli {

// A configuration file is a few lines; anything much larger is no such file and is not read.
inline constexpr std::size_t kLargestConfigFile = 64 * 1024;

// The drive's writable configuration as config set --from reads it: one JSON object of speed,
// ventilationMinutes, tiltMillimetres and signalFlags.
[[nodiscard]] std::string configFileText(SettingsModel& settings);

// Writes text under path whole or not at all; empty on success, else the message for the user.
[[nodiscard]] std::string writeConfigFile(const std::string& path, const std::string& text);

// What config set changes: the values of --from FILE, each overridden by an assignment that names
// it. code is Usage for a wrong assignment, File for a file that cannot be read or holds what no
// drive takes, each with its message; nothing has touched a port then.
struct ConfigSetPlan {
    ConfigChanges changes;
    ExitCode code = ExitCode::Success;
    std::string error;
};
[[nodiscard]] ConfigSetPlan planConfigSet(const CliOptions& options);

} // namespace zelvano::cli
