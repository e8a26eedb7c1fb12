#include "VerifyDifference.h"

#include <algorithm>

namespace zelvano {

VerifyDifference compareBlockChecksums(std::span<const std::uint16_t> expected,
                                       std::span<const std::uint16_t> drive)
{
    const std::size_t entries = std::min(expected.size(), drive.size());
    const auto [firstDiffering, unused] =
        std::mismatch(expected.begin(), expected.begin() + entries, drive.begin());
    const auto first = static_cast<std::size_t>(firstDiffering - expected.begin());
    if (first == entries) {
        return VerifyDifference::None;
    }
    for (std::size_t k = first + 1; k < entries; ++k) {
        if (expected[k] == drive[k]) {
            return VerifyDifference::FromTheLine;
        }
    }
    return VerifyDifference::FromTheFlash;
}

VerifyReplies::VerifyReplies(std::span<const std::uint16_t> expected)
    : m_expected(expected), m_matched(expected.size(), false)
{
}

VerifyDifference VerifyReplies::add(std::span<const std::uint16_t> drive)
{
    const VerifyDifference difference = compareBlockChecksums(m_expected, drive);
    if (difference != VerifyDifference::FromTheLine) {
        return difference;
    }
    for (std::size_t k = 0; k < m_expected.size() && k < drive.size(); ++k) {
        if (m_expected[k] == drive[k]) {
            m_matched[k] = true;
        }
    }
    const bool allMatched =
        std::all_of(m_matched.begin(), m_matched.end(), [](bool matched) { return matched; });
    return allMatched ? VerifyDifference::None : VerifyDifference::FromTheLine;
}

} // namespace zelvano
