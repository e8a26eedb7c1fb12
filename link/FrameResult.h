#pragma once

#include <cstdint>

namespace zelvano {

// The outcome of one exchange with the running drive; 0 is success. receiveFrame gives FrameOk,
// FrameTimeout, FrameChecksumError, FrameOverflow or, when the program is being stopped, FrameCancelled;
// checkReply adds FrameRejected. The values are
// fixed because callers pass them up unchanged.
enum FrameResult : std::uint8_t {
    FrameOk = 0,
    FrameRejected = 1,
    FrameTimeout = 3,
    FrameChecksumError = 4,
    FrameOverflow = 5,
    FrameCancelled = 6,
};

} // namespace zelvano
