#pragma once

#include "link/Clock.h"

#include <cstdint>

namespace zelvano::test {

// A clock that moves only when told to, or by a fixed step on every query, so time-outs of whole
// seconds run in microseconds. Starts at startMs (put it inside a second to test the window of a
// whole-second time-out).
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 1'000'000'000) : m_nowMs(startMs) {}

    std::int64_t wholeSeconds() override
    {
        m_nowMs += m_stepMs;
        ++m_secondsQueries;
        return m_nowMs / 1000;
    }
    std::int64_t milliseconds() override
    {
        m_nowMs += m_millisecondsStepMs;
        return m_nowMs;
    }
    void sleepMs(int ms) override
    {
        m_sleptMs += ms;
        m_nowMs += ms;
    }

    void advanceMs(std::int64_t ms) { m_nowMs += ms; }
    // Every wholeSeconds() query first moves the clock on by stepMs.
    void setStepPerQuery(std::int64_t stepMs) { m_stepMs = stepMs; }
    // Every milliseconds() query first moves the clock on by stepMs: one poll every stepMs.
    void setStepPerMillisecondsQuery(std::int64_t stepMs) { m_millisecondsStepMs = stepMs; }
    [[nodiscard]] std::int64_t nowMs() const { return m_nowMs; }
    [[nodiscard]] std::int64_t sleptMs() const { return m_sleptMs; }
    [[nodiscard]] long secondsQueries() const { return m_secondsQueries; }

private:
    std::int64_t m_nowMs;
    std::int64_t m_stepMs = 0;
    std::int64_t m_millisecondsStepMs = 0;
    std::int64_t m_sleptMs = 0;
    long m_secondsQueries = 0;
};

} // namespace zelvano::test
