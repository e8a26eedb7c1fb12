#include "CurrentTrace.h"

namespace zelvano {

bool CurrentTrace::addSample(std::uint16_t milliamps, int times)
{
    if (!accepts(milliamps)) {
        return false;
    }
    m_shownCurrent = milliamps;
    for (int k = 0; k < times; ++k) {
        store(milliamps);
    }
    return true;
}

void CurrentTrace::store(std::uint16_t milliamps)
{
    ++m_newest;
    if (m_newest >= kCapacity) {
        m_newest = 0;
        m_oldest = 1;
    }
    m_ring[static_cast<std::size_t>(m_newest)] = milliamps;
    // Once wrapped, the oldest slot follows the newest; where it would reach the end of the ring it
    // reads 0, which gives the same order as the never-wrapped reading.
    if (m_oldest == kCapacity - 1) {
        m_oldest = 0;
    }
    if (m_oldest != 0) {
        m_oldest = m_newest + 1;
    }
}

bool CurrentTrace::setLimit(std::uint16_t milliamps)
{
    if (!m_running) {
        return false;
    }
    m_limit = milliamps == kNoLimitGiven ? kDefaultLimit : milliamps;
    m_shownLimit = m_limit;
    return true;
}

bool CurrentTrace::toggleRunning()
{
    m_running = !m_running;
    return m_running;
}

int CurrentTrace::sampleCount() const
{
    return m_oldest == 0 ? m_newest + 1 : kCapacity;
}

std::uint16_t CurrentTrace::chronologicalSample(int index) const
{
    return m_ring[static_cast<std::size_t>((m_oldest + index) % kCapacity)];
}

} // namespace zelvano
