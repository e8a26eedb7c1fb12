#pragma once

#include <chrono>

namespace zelvano {

// The short warning tone of the settings page's input corrections.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep(int frequencyHz, std::chrono::milliseconds duration) = 0;
};

} // namespace zelvano
