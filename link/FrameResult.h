#pragma once

#include <cstdint>

namespace zelvano {

// The outcome of one exchange with the running drive; 0 is success. receiveFrame gives FrameOk,
// FrameTimeout, FrameChecksumError, FrameOverflow or, when the program is being stopped,
// FrameCancelled; the header check adds FrameNotTheDrive (the reply is no complement of the command:
// something else answers) and FrameStatusError (the drive refused). Above the link both count as
// FrameRejected once their box is shown. The values are fixed because callers pass them up unchanged.
enum FrameResult : std::uint8_t {
    FrameOk = 0,
    FrameRejected = 1,
    FrameTimeout = 3,
    FrameChecksumError = 4,
    FrameOverflow = 5,
    FrameCancelled = 6,
    FrameNotTheDrive = 7,
    FrameStatusError = 8,
};

} // namespace zelvano
