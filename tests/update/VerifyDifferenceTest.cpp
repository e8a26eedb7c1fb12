#include "update/VerifyDifference.h"
#include "update/Crc16.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvano {
namespace {

using Checksums = std::vector<std::uint16_t>;

constexpr std::size_t kBlockWords = 32;
constexpr std::size_t kBlocks = 6;

// The running block checksums of a flash as the drive reports them (the top two bits of each word
// left out), from word 0 on, one entry per block.
Checksums runningChecksums(const std::vector<std::uint16_t>& words)
{
    Crc16 crc;
    Checksums entries;
    for (std::size_t word = 0; word < words.size(); ++word) {
        crc.update(static_cast<std::uint8_t>(words[word] & 0xFF));
        crc.update(static_cast<std::uint8_t>((words[word] >> 8) & 0x3F));
        if ((word + 1) % kBlockWords == 0) {
            entries.push_back(crc.value());
        }
    }
    return entries;
}

std::vector<std::uint16_t> someFlash()
{
    std::vector<std::uint16_t> words(kBlocks * kBlockWords);
    for (std::size_t k = 0; k < words.size(); ++k) {
        words[k] = static_cast<std::uint16_t>((k * 0x0F1D + 0x1357) & 0x3FFF);
    }
    return words;
}

// Two wrong words that cancel in the running checksum: the last word of block 2 changed, and the
// first word of block 3 changed so that the checksum register after it is as with the right words.
// The checksum starts at 0 and is linear, so the second change is the register's difference that
// the first leaves, fed in as the next two bytes; its high byte must fit the word's six bits.
std::vector<std::uint16_t> flashWithCancellingWords()
{
    std::vector<std::uint16_t> words = someFlash();
    const std::size_t first = 3 * kBlockWords - 1;
    for (std::uint16_t change = 1; change < 0x100; ++change) {
        Crc16 difference;
        difference.update(static_cast<std::uint8_t>(change));
        difference.update(0);
        const std::uint16_t left = difference.value();
        if ((left & 0xC0) != 0) {
            continue;
        }
        words[first] ^= change;
        words[first + 1] ^= static_cast<std::uint16_t>((left >> 8) | ((left & 0xFF) << 8));
        return words;
    }
    ADD_FAILURE() << "no cancelling change";
    return words;
}

Checksums spoilt(Checksums entries, std::size_t block)
{
    entries[block] ^= 0x0100;
    return entries;
}

TEST(VerifyDifference, TwoCancellingWrongWordsGiveDifferingEntriesFollowedByMatchingOnes)
{
    const Checksums right = runningChecksums(someFlash());
    const Checksums wrong = runningChecksums(flashWithCancellingWords());
    ASSERT_NE(someFlash(), flashWithCancellingWords());
    for (std::size_t block = 0; block < kBlocks; ++block) {
        EXPECT_EQ(right[block] == wrong[block], block != 2) << "block " << block;
    }
}

// The replies to one verify, one after the other: verified only by a reply that matches whole,
// a mismatch for certain once two replies agree on the entries that differ.
TEST(VerifyDifference, OnlyAWholeMatchVerifiesAndOnlyTwoAgreeingRepliesConfirmAMismatch)
{
    const Checksums right = runningChecksums(someFlash());
    const Checksums cancelling = runningChecksums(flashWithCancellingWords());
    Checksums erasedFromBlock4 = right;
    erasedFromBlock4[4] = 0x1111;
    erasedFromBlock4[5] = 0x2222;
    struct Case {
        const char* name;
        std::vector<Checksums> replies;
        std::vector<VerifyDifference> expected;
    };
    using enum VerifyDifference;
    const std::vector<Case> cases = {
        {"all match", {right}, {None}},
        {"a correct flash, the first reply spoilt in its last entry",
         {spoilt(right, 5), right},
         {Unsettled, None}},
        {"a correct flash, the first reply spoilt in its first entry",
         {spoilt(right, 0), right},
         {Unsettled, None}},
        {"two cancelling wrong words", {cancelling, cancelling}, {Unsettled, Confirmed}},
        {"two cancelling wrong words, one later reply spoilt",
         {cancelling, spoilt(cancelling, 4), cancelling},
         {Unsettled, Unsettled, Confirmed}},
        {"a flash erased from a block on", {erasedFromBlock4, erasedFromBlock4}, {Unsettled, Confirmed}},
        {"spoilt in different entries: no reply matched whole",
         {spoilt(right, 1), spoilt(right, 3), spoilt(right, 5)},
         {Unsettled, Unsettled, Unsettled}},
        {"the same spoilt entry twice reads as a mismatch",
         {spoilt(right, 1), spoilt(right, 1)},
         {Unsettled, Confirmed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerifyReplies replies(right);
        for (std::size_t k = 0; k < c.replies.size(); ++k) {
            EXPECT_EQ(replies.add(c.replies[k]), c.expected[k]) << "reply " << k + 1;
        }
    }
}

} // namespace
} // namespace zelvano
