#include "VerifyDifference.h"

#include <algorithm>

namespace zelvano {

VerifyReplies::VerifyReplies(std::span<const std::uint16_t> expected) : m_expected(expected) {}

VerifyDifference VerifyReplies::add(std::span<const std::uint16_t> drive)
{
    std::vector<Entry> differing;
    for (std::size_t k = 0; k < m_expected.size() && k < drive.size(); ++k) {
        if (m_expected[k] != drive[k]) {
            differing.push_back({k, drive[k]});
        }
    }
    if (differing.empty()) {
        return VerifyDifference::None;
    }
    // Two spoilt replies would have to be spoilt into the same values in the same entries.
    if (std::find(m_differences.begin(), m_differences.end(), differing) != m_differences.end()) {
        return VerifyDifference::Confirmed;
    }
    m_differences.push_back(std::move(differing));
    return VerifyDifference::Unsettled;
}

} // namespace zelvano
