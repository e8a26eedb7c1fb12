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
void printConfigurationJson(std::ostream& out, SettingsModel& settings, const CliOperatingData& data);

} // namespace zelvano::cli
