#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// The drive's replies to the verify of one image, one after the other. A wrong flash makes the
// same entries differ in every reply, so an entry that matched in any reply is right, and the
// image is verified once every entry has matched in some reply. A reply with a difference a flash
// can show ends it as a mismatch, whatever the replies before showed.
class VerifyReplies {
public:
    explicit VerifyReplies(std::span<const std::uint16_t> expected);

    // How this reply differs; None also when it completes the entries the earlier ones left.
    [[nodiscard]] VerifyDifference add(std::span<const std::uint16_t> drive);

private:
    std::span<const std::uint16_t> m_expected;
    std::vector<bool> m_matched;
};

} // namespace zelvano
