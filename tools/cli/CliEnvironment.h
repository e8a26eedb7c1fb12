#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

namespace zelvano {
class CancelToken;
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
    bool errIsTerminal;
    Clock& clock;
    PortDeviceSource& devices;
    // Where the HEX dumps of an update go unless --dump-dir says otherwise, as long as it can be
    // written; otherwise they go to the user's state folder.
    std::filesystem::path programFolder;
    // Where an update keeps the drive's start words for later runs; none: only while it runs.
    std::optional<std::filesystem::path> stateFolder;
    // Cancelled from outside (a signal): every command ends cleanly at its next wait, except an
    // update that has started to erase.
    const CancelToken& stop;
    // The reader of standard output closed it (monitor | head): it wants no more, which is no
    // failure of the output.
    bool outputClosedByReader = false;
};

} // namespace zelvano::cli
