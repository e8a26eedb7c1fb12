/*
 * Keeps the frequency and duration of each beep in call order, so tests can check sounds without
 * making any.
 */
#pragma once

#include "pages/Beeper.h"

#include <vector>

namespace zelvano::test {

struct BeepCall {
    int frequencyHz;
    std::chrono::milliseconds duration;
};

class RecordingBeeper final : public Beeper {
public:
    void beep(int frequencyHz, std::chrono::milliseconds duration) override
    {
        calls.push_back({frequencyHz, duration});
    }
    std::vector<BeepCall> calls;
};

} // namespace zelvano::test
