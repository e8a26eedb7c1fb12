#pragma once

#include <ostream>

namespace zelvano {
class SettingsModel;
}

namespace zelvano::cli {

class CliOperatingData;

// The whole configuration as the connect sequence read it, in the settings page's units and
// with the operating values, as labelled lines or as one JSON object.
void printConfiguration(std::ostream& out, SettingsModel& settings, const CliOperatingData& data);
// A document of its own carries the failure (none) as every result a machine reads does; inside the
// several-drive summary the drive's row carries it.
enum class ConfigJson { Alone, InSummary };
void printConfigurationJson(std::ostream& out, SettingsModel& settings, const CliOperatingData& data,
                            ConfigJson form);

} // namespace zelvano::cli
