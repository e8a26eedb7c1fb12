#pragma once

#include <cstdint>

namespace zelvano {

// The outcome of a bootloader exchange. 0 is success; callers stop a chain of requests at the first
// other value and pass it up.
enum BootResult : int {
    BootOk = 0,
    // No memory for the receive work buffer.
    BootNoMemory = 1,
    // Nothing was sent: applicationWords or an argument is out of range, or the device reported an
    // applicationWords that cannot be right.
    BootRefused = 2,
    // No synchronisation echo, or no complete reply, in time.
    BootTimeout = 3,
    // ETX after fewer than 2 content bytes, or a checksum mismatch.
    BootCrcError = 4,
    // The reply is longer than its capacity allows.
    BootOverflow = 5,
    // The program is being stopped; the request was not finished.
    BootCancelled = 6,
};

} // namespace zelvano
