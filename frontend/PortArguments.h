#pragma once

#include <string>
#include <vector>

namespace zelvano {

// The command line split into the extra ports ("--port DEVICE" or "--port=DEVICE", repeatable,
// for devices discovery cannot see, such as the simulator's pseudo-terminal) and everything else.
struct PortArguments {
    std::vector<std::string> devices;
    // The other arguments, in their order, for the caller to interpret.
    std::vector<std::string> remaining;
    // Empty when the command line was well formed, else a message for the user.
    std::string error;
};

// arguments: the command line after the program's name.
[[nodiscard]] PortArguments parsePortArguments(const std::vector<std::string>& arguments);

} // namespace zelvano
