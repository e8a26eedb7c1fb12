#pragma once

#include <string>

namespace zelvano {

// Why a port did not open, in words a technician can act on.
enum class PortOpenReason {
    Missing,      // no such device: the adapter is unplugged or the name is wrong
    Busy,         // another program holds the port
    NoPermission, // the user may not open it (Linux: not in the group "dialout")
    NotSerial,    // the path is no serial device
    Other,        // anything else; the system's own words are given
};

// The reason and what to do about it, for the box "com-port not opend" and the command line.
// systemText is the system's own description, used for reasons of no known class.
[[nodiscard]] std::string openFailureText(PortOpenReason reason, const std::string& device,
                                          const std::string& systemText);

} // namespace zelvano
