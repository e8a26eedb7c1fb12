#pragma once

#include <chrono>
#include <cstddef>

namespace zelvano {

class ChainCancel;
class Clock;
class SerialPort;

// A late reply or a burst of noise is gone in a moment and is far shorter than this many bytes (a
// reply has at most 259); a line that never stops sending (a server or a device that floods) is
// dropped for no longer than this, and for no more bytes, before the request goes out all the same.
inline constexpr std::chrono::milliseconds kStaleInputBound{100};
inline constexpr std::size_t kStaleInputMostBytes = 4096;

enum class StaleInput {
    Dropped,     // none is left
    StillComing, // the bounds were reached with more coming: the line floods
    Stopped,     // the chain must stop
};

// Drops what waits in the port's input queue, byte by byte, until none is left, the bounds above
// are reached or the chain must stop (cancel may be null).
StaleInput discardStaleInput(SerialPort& port, Clock& clock, ChainCancel* cancel);

} // namespace zelvano
