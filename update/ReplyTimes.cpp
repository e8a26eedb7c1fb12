#include "ReplyTimes.h"

#include <algorithm>

namespace zelvano {

std::optional<std::chrono::milliseconds> ReplyTimes::bound(BootCommand command) const
{
    const auto kind = static_cast<std::size_t>(command);
    if (kind >= kKinds || !m_longest[kind]) {
        return std::nullopt;
    }
    return std::clamp(kLongestMultiple * *m_longest[kind], kLeast, kMost);
}

void ReplyTimes::answered(BootCommand command, std::chrono::milliseconds took)
{
    const auto kind = static_cast<std::size_t>(command);
    if (kind < kKinds) {
        m_longest[kind] = std::max(m_longest[kind].value_or(took), took);
    }
}

} // namespace zelvano
