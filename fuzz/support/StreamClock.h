#pragma once

#include "link/Clock.h"

#include <cstdint>

namespace zelvano::fuzz {

// A clock that moves only when the code under test sleeps or its line waits for input, so a
// whole-second time-out passes in a few hundred calls and no real time.
class StreamClock final : public Clock {
public:
    // Starts on a whole second, so a time-out of n seconds strikes after exactly n seconds of waits.
    static constexpr std::int64_t kStartMs = 1'000'000'000;

    std::int64_t wholeSeconds() override { return m_nowMs / 1000; }
    std::int64_t milliseconds() override { return m_nowMs; }
    void sleepMs(int ms) override { m_nowMs += ms; }

    void advanceMs(std::int64_t ms) { m_nowMs += ms; }

private:
    std::int64_t m_nowMs = kStartMs;
};

} // namespace zelvano::fuzz
