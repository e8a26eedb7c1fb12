/*
 * Keeps the reported values for printing, the cycle counter and error code converted by the page
 * model's functions first.
 */
#include "CliOperatingData.h"

#include "pages/model/OperatingDataTexts.h"

namespace zelvano::cli {

void CliOperatingData::setState(std::uint8_t state)
{
    // Without a poller the state is only stored.
    if (state == kStateLockedOff && m_poller != nullptr) {
        m_poller->requestSlowPoll();
    }
    m_values.state = state;
}

void CliOperatingData::setCycleCounter(std::uint32_t count)
{
    m_values.cycleCounter = cycleCounterValue(count);
}

void CliOperatingData::setLastError(std::uint8_t code)
{
    m_values.lastError = lastErrorCode(code);
}

} // namespace zelvano::cli
