#pragma once

#include "link/Clock.h"

#include <chrono>
#include <thread>

namespace zelvano::test {

// How much faster than real time the tests against a simulated drive run their clock: the drive's
// 3 s time-out takes 0.3 s, the bootloader's 5 s half a second.
inline constexpr int kTimeScale = 10;

// Real time run faster by a whole factor, so a 3 s time-out against a real peer passes in a tenth
// of it while replies, which come within microseconds, still arrive long before it.
class ScaledClock final : public Clock {
public:
    explicit ScaledClock(int factor) : m_factor(factor) {}

    std::int64_t wholeSeconds() override { return milliseconds() / 1000; }
    std::int64_t milliseconds() override
    {
        using namespace std::chrono;
        return m_before +
               duration_cast<std::chrono::milliseconds>(steady_clock::now() - m_start).count() * m_factor;
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms) / m_factor); }

    // From now on time runs by the new factor; the time reached so far is kept, so it never jumps.
    // A test whose bounds are tight against the time-outs slows it down, so a busy machine's
    // scheduling delays, multiplied by the factor, stay well inside them.
    void setFactor(int factor)
    {
        m_before = milliseconds();
        m_start = std::chrono::steady_clock::now();
        m_factor = factor;
    }

private:
    int m_factor;
    std::int64_t m_before = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace zelvano::test
