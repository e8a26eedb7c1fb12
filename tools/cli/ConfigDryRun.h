#pragma once

#include "ExitCodes.h"

#include <cstdint>
#include <ostream>

namespace zelvano {
class SettingsModel;
}

namespace zelvano::cli {

class CliSession;
struct ConfigChanges;

// The values config set writes, as the settings page holds them.
struct ConfigValues {
    int speedIndex = -1;
    std::uint32_t ventilationMinutes = 0;
    std::uint32_t tiltMillimetres = 0;
    std::uint8_t signalFlags = 0;
};

[[nodiscard]] ConfigValues configValuesOf(SettingsModel& settings);

// One line per value that differs, "KEY: BEFORE -> AFTER" under the configuration file's keys, or
// "keine Änderung" when none does.
void printConfigDifferences(std::ostream& out, const ConfigValues& before, const ConfigValues& after);

// On a connected session: puts the changes into the settings read and writes the whole record; with
// dryRun prints what would change instead and sends nothing more.
[[nodiscard]] ExitCode setConfiguration(CliSession& session, const ConfigChanges& changes, bool dryRun,
                                        std::ostream& out);

} // namespace zelvano::cli
