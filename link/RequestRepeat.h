#pragma once

#include "link/LinkResult.h"

#include <cstdint>
#include <functional>

namespace zelvano {

// Whether a request of the application protocol may be sent again when its reply is lost or
// spoilt. Reads change nothing, SetParameter writes an absolute value and Stop stops what is
// already stopped; motion and reset actions would act twice and are sent once.
enum class Asking : std::uint8_t { Once, AgainWhenSpoilt };

// A request that is sent again because its reply failed.
struct RequestRepeat {
    std::uint8_t command = 0;
    // The try that starts now, from 2 on, and the tries allowed in all.
    int attempt = 2;
    int tries = 3;
    // How the try before ended; LinkResult::Timeout with silence, NotTheDrive for another reply
    // command.
    LinkResult failure = LinkResult::Timeout;
    // The try before heard nothing at all.
    bool silence = false;
};

// Told of every repeat as it starts.
using RepeatSink = std::function<void(const RequestRepeat& repeat)>;

} // namespace zelvano
