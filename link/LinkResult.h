#pragma once

#include <cstdint>

namespace zelvano {

// How one exchange on the line ended, for the drive's application protocol and its bootloader
// alike; callers stop a chain of requests at the first value other than Ok and pass it up.
enum class LinkResult : std::uint8_t {
    Ok,
    // The header check's failure after its box was shown (NotTheDrive, StatusError).
    Rejected,
    // No memory for the bootloader's receive work buffer.
    NoMemory,
    // Nothing was sent: an argument is out of range, or the bootloader reported a size that cannot be
    // right; also a bootloader reply that held another number of bytes than asked for.
    Refused,
    // No synchronisation echo, or no complete reply, in time.
    Timeout,
    // The reply arrived damaged: a checksum mismatch, or too few content bytes before its end.
    ChecksumError,
    // The reply is longer than its capacity allows.
    Overflow,
    // The program is being stopped; the request was not finished.
    Cancelled,
    // The reply is no complement of the command: something else answers.
    NotTheDrive,
    // The drive refused the request with a status.
    StatusError,
    // The port went away while open (SerialPort::gone): nothing more can pass on this line.
    LineLost,
};

} // namespace zelvano
