#pragma once

#include "OperatingDataView.h"

#include <cstdint>

namespace zelvano {

// The page's poll rhythm: every tick with a port attached asks for the operating data, and about
// once a minute (every 1200th tick at 50 ms) also for the cycle counter and the last error.
class OperatingDataTicker {
public:
    static constexpr std::uint32_t kTicksPerSlowPoll = 1200;

    // One timer tick. Without a port nothing is sent and nothing is counted.
    void tick(bool portAttached, OperatingDataPoller& poller);

    [[nodiscard]] std::uint32_t pollTicks() const { return m_pollTicks; }

private:
    std::uint32_t m_pollTicks = 0;
};

} // namespace zelvano
