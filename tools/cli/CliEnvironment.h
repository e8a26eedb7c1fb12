#pragma once

#include <atomic>
#include <filesystem>
#include <istream>
#include <ostream>

namespace zelvano {
class Clock;
class PortDeviceSource;
} // namespace zelvano

namespace zelvano::cli {

// What a command run needs from its surroundings; main() gives the real ones, tests their own.
struct CliEnvironment {
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    bool inIsTerminal;
    Clock& clock;
    PortDeviceSource& devices;
    // Where the HEX dumps of an update go unless --dump-dir says otherwise; the file dialog's folder
    // "firmware" lies in it.
    std::filesystem::path programFolder;
    // Set from outside (Ctrl-C) to end a running monitor cleanly.
    const std::atomic<bool>& stopRequested;
    // Progress of several drives is redrawn in place only on a terminal.
    bool errIsTerminal = false;
};

} // namespace zelvano::cli
