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

} // namespace zelvano
