#pragma once

#include <chrono>
#include <cstddef>

namespace zelvano {

class ChainCancel;
class Clock;
class SerialPort;

// A late reply or a burst of noise is gone in a moment; a line that never stops sending (a server
// or a device that floods) is dropped for no longer than this, and for no more bytes than this,
// before the request goes out all the same.
inline constexpr std::chrono::milliseconds kStaleInputBound{100};
inline constexpr std::size_t kStaleInputMostBytes = 65536;

// Drops what waits in the port's input queue, byte by byte, until none is left, the bounds above
// are reached or the chain must stop (cancel may be null). False when it stopped for the chain.
bool discardStaleInput(SerialPort& port, Clock& clock, ChainCancel* cancel);

} // namespace zelvano
