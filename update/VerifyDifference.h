#pragma once

#include <cstdint>
#include <span>

namespace zelvano {

// How the drive's running block checksums differ from those a correct flash gives. Each entry sums
// every word from word 0 on, so a wrong word in the flash makes its own block's entry and every
// later one differ; differing entries followed by matching ones cannot come from the flash, only
// from a reply spoilt on the line.
enum class VerifyDifference {
    None,
    FromTheFlash,
    FromTheLine,
};

// Compares the entries both lists have.
[[nodiscard]] VerifyDifference compareBlockChecksums(std::span<const std::uint16_t> expected,
                                                     std::span<const std::uint16_t> drive);

} // namespace zelvano
