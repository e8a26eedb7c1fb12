/*
 * Plays a serial port in memory: control calls go to events, written bytes to written, and reads
 * are served from m_input. Input scheduled with queueInputAt() waits in m_pending until
 * releaseDueInput() finds its time reached. read(), purge() and waitForInput() call that
 * themselves, so scheduled bytes appear whenever the clock has passed them, whoever moved it.
 */
#include "FakePort.h"

#include "FakeClock.h"

#include <algorithm>

namespace zelvano::test {

bool FakePort::open(const std::string& device, std::int32_t baudRate)
{
    // A second open succeeds without an event, even with openSucceeds off, and ignores the new
    // device and rate.
    if (m_open) {
        return true;
    }
    if (!openSucceeds) {
        m_lastError = openError;
        return false;
    }
    events.push_back("open " + device + " " + std::to_string(baudRate));
    m_open = true;
    return true;
}

bool FakePort::close()
{
    // The lines are set while m_open still holds, so events shows "rts 0", "dtr 1", "close";
    // closing again adds nothing.
    if (m_open) {
        setRts(false);
        setDtr(true);
        events.emplace_back("close");
        m_open = false;
    }
    return true;
}

bool FakePort::setRts(bool on)
{
    // Recorded before the check, so refused calls show up in events too.
    events.push_back(std::string("rts ") + (on ? "1" : "0"));
    return m_open && lineControlSucceeds;
}

bool FakePort::setDtr(bool on)
{
    events.push_back(std::string("dtr ") + (on ? "1" : "0"));
    return m_open && lineControlSucceeds;
}

std::size_t FakePort::writeByte(std::uint8_t byte)
{
    written.push_back(byte);
    // Runs inside the write, so an answer it queues is readable before the next byte is written.
    if (onByteWritten) {
        onByteWritten(byte);
    }
    return 1;
}

std::size_t FakePort::write(const std::uint8_t* data, std::size_t count)
{
    if (!m_open) {
        return 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        writeByte(data[i]);
    }
    return count;
}

std::size_t FakePort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!m_open) {
        return 0;
    }
    releaseDueInput();
    const std::size_t n = std::min(maxCount, m_input.size());
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] = m_input.front();
        m_input.pop_front();
    }
    return n;
}

bool FakePort::flush()
{
    events.emplace_back("flush");
    return m_open;
}

bool FakePort::setBreak()
{
    events.emplace_back("break on");
    return m_open && lineControlSucceeds;
}

bool FakePort::clearBreak()
{
    events.emplace_back("break off");
    return m_open && lineControlSucceeds;
}

bool FakePort::purge()
{
    events.emplace_back("purge");
    if (!m_open || !purgeSucceeds) {
        return false;
    }
    // Input already due is dropped as well; input scheduled for later survives the purge.
    releaseDueInput();
    m_input.clear();
    return true;
}

bool FakePort::waitForInput(int timeoutMs)
{
    ++waitCalls;
    releaseDueInput();
    if (m_open && !m_input.empty()) {
        return true;
    }
    if (m_clock != nullptr) {
        // Move on to the next scheduled input if it is due within the bound, else by the bound.
        std::int64_t target = m_clock->nowMs() + timeoutMs;
        // At 1000 with a bound of 50 and input due at 1020, target becomes 1020 and the clock
        // moves by 20.
        for (const Pending& p : m_pending) {
            target = std::min(target, std::max(p.atMs, m_clock->nowMs()));
        }
        m_clock->advanceMs(target - m_clock->nowMs());
        releaseDueInput();
    }
    return m_open && !m_input.empty();
}

void FakePort::queueInput(const std::vector<std::uint8_t>& bytes)
{
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
}

void FakePort::queueInputAt(std::int64_t atMs, const std::vector<std::uint8_t>& bytes)
{
    m_pending.push_back({atMs, bytes});
}

void FakePort::releaseDueInput()
{
    if (m_clock == nullptr) {
        return;
    }
    const std::int64_t now = m_clock->nowMs();
    // Entries due together are released in the order they were queued, not by their times.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->atMs <= now) {
            m_input.insert(m_input.end(), it->bytes.begin(), it->bytes.end());
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace zelvano::test
