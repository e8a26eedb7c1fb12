#pragma once

#include "tests/support/SilentHost.h"

#include <functional>
#include <string>

namespace zelvano::fuzz {

// A window that shows nothing: it answers every question with cancel and keeps only what a fuzz
// target checks, the message boxes and whether a poll could have started while one was open.
class CountingHost final : public test::SilentHost {
public:
    void showFailure(const Failure& failure) override { showMessage(failureText(failure)); }
    void showMessage(const std::string& text) override
    {
        ++messages;
        lastMessage = text;
        pollAllowedDuringMessage = pollAllowedDuringMessage || (pollProbe && pollProbe());
    }

    int messages = 0;
    std::string lastMessage;
    // Asked while a box is shown; a poller started from the box's loop would see this.
    std::function<bool()> pollProbe;
    bool pollAllowedDuringMessage = false;
};

} // namespace zelvano::fuzz
