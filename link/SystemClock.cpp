/*
 * Supplies wall-clock seconds, millisecond readings for measuring intervals, and a blocking sleep.
 */
#include "Clock.h"

#include <chrono>
#include <thread>

namespace zelvano {

std::int64_t SystemClock::wholeSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::milliseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set; only differences between
    // readings mean anything.
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace zelvano
