#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zelvano {

// What the drive's replies to the verify of one image settle. Each entry is a running checksum
// from word 0, so a wrong word makes its own block's entry differ and usually every later one, but
// not always: two wrong words that cancel in the running checksum (changed in consecutive blocks)
// make differing entries followed by matching ones, which is also what a reply spoilt on the line
// may show. No pattern of differences tells a spoilt reply from a wrong flash; only agreement does.
// The reply carries no checksum of its own.
enum class VerifyDifference {
    // A reply matched whole: the flash is the image's.
    None,
    // Two replies agree on the entries that differ and what they hold: the flash differs.
    Confirmed,
    // The reply differs in a way no earlier reply did: it may be spoilt, ask again.
    Unsettled,
};

// The drive's replies to the verify of one image, one after the other.
class VerifyReplies {
public:
    explicit VerifyReplies(std::span<const std::uint16_t> expected);

    // How the replies so far stand after this one; the entries both lists have are compared.
    [[nodiscard]] VerifyDifference add(std::span<const std::uint16_t> drive);

private:
    struct Entry {
        std::size_t block;
        std::uint16_t value;
        bool operator==(const Entry&) const = default;
    };

    std::span<const std::uint16_t> m_expected;
    // The differing entries of each reply so far that differed.
    std::vector<std::vector<Entry>> m_differences;
};

} // namespace zelvano
