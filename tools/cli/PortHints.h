#pragma once

#include "link/PortDeviceSource.h"

#include <string>

namespace zelvano::cli {

// What to tell a user for whom discovery found no drive port: every serial device the system has
// (FTDI or not), that none is a drive adapter, and how to name one with --port. Lines indented,
// each ending with a line break.
[[nodiscard]] std::string noDrivePortHint(PortDeviceSource& devices);

} // namespace zelvano::cli
