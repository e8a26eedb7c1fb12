#pragma once

#include "pages/Beeper.h"

namespace zelvano {

// The platform's beep. Qt offers no tone of a chosen pitch, so this sounds the system's alert
// whatever the frequency and duration.
class SystemBeeper final : public Beeper {
public:
    void beep(int frequencyHz, std::chrono::milliseconds duration) override;
};

} // namespace zelvano
