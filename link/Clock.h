#pragma once

#include <cstdint>

namespace zelvano {

// The time source of every time-out. Time-outs count whole seconds of the wall clock, so a
// time-out of n seconds strikes once the seconds count has advanced by n: after n - 1 to n seconds.
class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds of the wall clock.
    virtual std::int64_t wholeSeconds() = 0;
    // Milliseconds of a steady clock, for short waits that are not whole-second time-outs.
    virtual std::int64_t milliseconds() = 0;
    virtual void sleepMs(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t wholeSeconds() override;
    std::int64_t milliseconds() override;
    void sleepMs(int ms) override;
};

} // namespace zelvano
