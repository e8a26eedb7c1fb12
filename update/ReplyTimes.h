#pragma once

#include "update/BootFrames.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zelvano {

// How long the bootloader's replies of each kind of request took, from the request's last byte to
// the reply's last, and so how long the next reply of that kind is worth waiting for: a few times
// the longest so far, never under the floor that covers a reply's bytes and an adapter's latency
// at 19200 baud, never over the full time-out. A kind not answered yet is given the full time-out.
class ReplyTimes {
public:
    static constexpr int kLongestMultiple = 4;
    static constexpr std::chrono::milliseconds kLeast{200};
    static constexpr std::chrono::milliseconds kMost{5000};

    // The bound for the next reply to command; none (the full time-out) before its first reply.
    [[nodiscard]] std::optional<std::chrono::milliseconds> bound(BootCommand command) const;
    void answered(BootCommand command, std::chrono::milliseconds took);
    void forget() { m_longest = {}; }

private:
    static constexpr std::size_t kKinds = static_cast<std::size_t>(BootCommand::RunApplication) + 1;
    std::array<std::optional<std::chrono::milliseconds>, kKinds> m_longest{};
};

} // namespace zelvano
