#include "StreamPort.h"

#include "StreamClock.h"
#include "update/BootFrames.h"

#include <algorithm>

namespace zelvano::fuzz {

bool StreamPort::open(const std::string&, std::int32_t)
{
    m_open = true;
    return true;
}

bool StreamPort::close()
{
    m_open = false;
    return true;
}

std::size_t StreamPort::writeByte(std::uint8_t byte)
{
    m_written.push_back(byte);
    watchRequest(byte);
    return 1;
}

std::size_t StreamPort::write(const std::uint8_t* data, std::size_t count)
{
    if (!m_open) {
        return 0;
    }
    std::for_each(data, data + count, [this](std::uint8_t byte) { writeByte(byte); });
    return count;
}

std::size_t StreamPort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!m_open) {
        return 0;
    }
    const std::size_t count = std::min(maxCount, queuedInput());
    std::copy_n(m_input.begin() + static_cast<std::ptrdiff_t>(m_readAt), count, buffer);
    m_readAt += count;
    return count;
}

bool StreamPort::purge()
{
    m_readAt = m_input.size();
    return m_open;
}

bool StreamPort::waitForInput(int timeoutMs)
{
    if (!m_open) {
        return false;
    }
    if (queuedInput() > 0) {
        return true;
    }
    m_clock.advanceMs(timeoutMs);
    return false;
}

void StreamPort::serveNow(std::span<const std::uint8_t> bytes)
{
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void StreamPort::serveOnRequest(std::span<const std::uint8_t> bytes)
{
    m_held.emplace_back(bytes.begin(), bytes.end());
}

void StreamPort::watchRequest(std::uint8_t byte)
{
    if (m_held.empty()) {
        return;
    }
    const bool escaped = m_afterDle;
    m_afterDle = !escaped && byte == DLE;
    if (escaped) {
        return;
    }
    if (byte == STX) {
        m_input.push_back(STX);
    } else if (byte == ETX) {
        serveNow(m_held.front());
        m_held.pop_front();
    }
}

} // namespace zelvano::fuzz
