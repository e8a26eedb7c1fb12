#pragma once

#include <chrono>
#include <string>

namespace zelvano::net {

// A time-out for messages: "3 s", or "250 ms" when it is no whole number of seconds.
[[nodiscard]] inline std::string durationText(std::chrono::milliseconds duration)
{
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " s"
                                        : std::to_string(duration.count()) + " ms";
}

} // namespace zelvano::net
