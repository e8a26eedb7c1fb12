#pragma once

#include "link/Clock.h"
#include "link/ForwardingPort.h"

namespace zelvano {

// Exchanges, the connect sequence and the firmware update block the user interface, but the window
// must keep painting its status texts, progress and chart while they wait. These wrappers let Qt
// handle pending events other than user input during every wait of the core. Timer ticks that
// arrive meanwhile find the session busy and do nothing.
class PumpingPort final : public ForwardingPort {
public:
    explicit PumpingPort(SerialPort& port) : ForwardingPort(port) {}

    bool waitForInput(int timeoutMs) override;
};

// While it lives, the waits a port does on its own (a network port connecting, waiting for its
// server's answers) let Qt handle the same events between their slices.
class LongWaitPumping {
public:
    LongWaitPumping();
    ~LongWaitPumping();
    LongWaitPumping(const LongWaitPumping&) = delete;
    LongWaitPumping& operator=(const LongWaitPumping&) = delete;
};

class PumpingClock final : public Clock {
public:
    explicit PumpingClock(Clock& clock) : m_clock(clock) {}

    std::int64_t wholeSeconds() override { return m_clock.wholeSeconds(); }
    std::int64_t milliseconds() override { return m_clock.milliseconds(); }
    void sleepMs(int ms) override;

private:
    Clock& m_clock;
};

} // namespace zelvano
