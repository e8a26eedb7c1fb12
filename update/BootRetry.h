#pragma once

#include "link/LinkResult.h"
#include "update/BootFrames.h"

#include <cstdint>
#include <functional>

namespace zelvano {

// Every request of the bootloader may be sent again: a request with a bad checksum changes nothing
// in the drive, reads and the verify change nothing, an erase or an EEPROM chunk done twice leaves
// the same memory, and a flash block is erased again before it is written again.
inline constexpr int kDefaultBootTries = 5;

// A request that is tried again because its reply failed.
struct BootRetry {
    BootCommand command = BootCommand::ReadInfo;
    // Word address of a flash request, byte address of an EEPROM request, 0 for the info request.
    std::uint16_t address = 0;
    // The try that starts now, from 2 on, and the tries allowed in all.
    int attempt = 2;
    int tries = kDefaultBootTries;
    // How the try before ended; LinkResult::Refused for a reply that held more or fewer bytes than asked
    // for.
    LinkResult failure = LinkResult::Timeout;
};

// Told of every retry as it starts.
using RetrySink = std::function<void(const BootRetry& retry)>;

} // namespace zelvano
