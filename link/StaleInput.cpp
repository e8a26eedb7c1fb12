/*
 * Drains leftover input one byte per turn, so that a stop request and both bounds are checked
 * after every byte read.
 */
#include "link/StaleInput.h"

#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/SerialPort.h"

namespace zelvano {

StaleInput discardStaleInput(SerialPort& port, Clock& clock, ChainCancel* cancel)
{
    const std::int64_t startMs = clock.milliseconds();
    std::uint8_t stale = 0;
    for (std::size_t dropped = 0; port.read(&stale, 1) != 0; ++dropped) {
        if (cancel != nullptr && cancel->stopNow()) {
            return StaleInput::Stopped;
        }
        // dropped does not yet count the current byte, so the byte bound is met on the 4097th.
        if (dropped >= kStaleInputMostBytes || clock.milliseconds() - startMs >= kStaleInputBound.count()) {
            return StaleInput::StillComing;
        }
    }
    return StaleInput::Dropped;
}

} // namespace zelvano
