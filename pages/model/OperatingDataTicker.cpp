#include "OperatingDataTicker.h"

namespace zelvano {

void OperatingDataTicker::tick(bool portAttached, OperatingDataPoller& poller)
{
    if (!portAttached) {
        return;
    }
    // The main dialog reports failures itself; the page keeps its last good values.
    static_cast<void>(poller.onGetOperatingData());
    if (m_pollTicks >= kTicksPerSlowPoll) {
        static_cast<void>(poller.onGetSlowOperatingData());
        m_pollTicks = 0;
    }
    ++m_pollTicks;
}

} // namespace zelvano
