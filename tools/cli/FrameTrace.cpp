#include "FrameTrace.h"

#include "link/Clock.h"

#include <array>
#include <cstdio>

namespace zelvano::cli {
namespace {
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// "12.480 >": seconds since the trace began and what the line holds.
std::array<char, 32> stampOf(std::int64_t atMs, char marker)
{
    std::array<char, 32> stamp{};
    std::snprintf(stamp.data(), stamp.size(), "%lld.%03lld %c",
                  static_cast<long long>(atMs / kMillisecondsPerSecond),
                  static_cast<long long>(atMs % kMillisecondsPerSecond), marker);
    return stamp;
}
} // namespace

FrameTrace::FrameTrace(SerialPort& port, Clock& clock, std::ostream& err, bool on)
    : ForwardingPort(port), m_clock(clock), m_err(err), m_on(on), m_startMs(clock.milliseconds())
{
}

FrameTrace::~FrameTrace()
{
    endRun();
}

std::size_t FrameTrace::writeByte(std::uint8_t byte)
{
    const std::size_t written = ForwardingPort::writeByte(byte);
    note('>', &byte, written);
    return written;
}

std::size_t FrameTrace::write(const std::uint8_t* data, std::size_t count)
{
    const std::size_t written = ForwardingPort::write(data, count);
    note('>', data, written);
    return written;
}

std::size_t FrameTrace::read(std::uint8_t* buffer, std::size_t maxCount)
{
    const std::size_t got = ForwardingPort::read(buffer, maxCount);
    note('<', buffer, got);
    return got;
}

bool FrameTrace::waitForInput(int timeoutMs)
{
    if (m_direction == '>') {
        endRun();
    }
    return ForwardingPort::waitForInput(timeoutMs);
}

bool FrameTrace::close()
{
    endRun();
    return ForwardingPort::close();
}

void FrameTrace::mark(std::string_view text)
{
    if (!m_on) {
        return;
    }
    endRun();
    m_err << stampOf(m_clock.milliseconds() - m_startMs, '!').data() << ' ' << text << '\n';
}

void FrameTrace::note(char direction, const std::uint8_t* data, std::size_t count)
{
    if (!m_on || count == 0) {
        return;
    }
    if (direction != m_direction) {
        endRun();
        m_direction = direction;
        m_runStartMs = m_clock.milliseconds() - m_startMs;
    }
    m_run.insert(m_run.end(), data, data + count);
}

void FrameTrace::endRun()
{
    if (m_run.empty()) {
        m_direction = 0;
        return;
    }
    m_err << stampOf(m_runStartMs, m_direction).data();
    for (const std::uint8_t byte : m_run) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), " %02X", byte);
        m_err << hex.data();
    }
    m_err << '\n';
    m_run.clear();
    m_direction = 0;
}

} // namespace zelvano::cli
