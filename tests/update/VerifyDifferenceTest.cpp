#include "update/VerifyDifference.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvano {
namespace {

struct DifferenceCase {
    const char* name;
    std::vector<std::uint16_t> drive;
    VerifyDifference expected;
};

// Running checksums of a flash of five blocks, as a correct drive reports them.
const std::vector<std::uint16_t> kExpected = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};

TEST(VerifyDifference, OnlyAPatternNoFlashCanShowIsTheLines)
{
    const std::vector<DifferenceCase> cases = {
        {"all match", kExpected, VerifyDifference::None},
        {"the last block differs", {0x1111, 0x2222, 0x3333, 0x4444, 0x5556}, VerifyDifference::FromTheFlash},
        {"from a block on to the end",
         {0x1111, 0x2222, 0x0000, 0x4440, 0x5550},
         VerifyDifference::FromTheFlash},
        {"a failed verify's zeros", {0, 0, 0, 0, 0}, VerifyDifference::FromTheFlash},
        {"the first entry alone", {0x9111, 0x2222, 0x3333, 0x4444, 0x5555}, VerifyDifference::FromTheLine},
        {"one entry in the middle", {0x1111, 0x2222, 0x3373, 0x4444, 0x5555}, VerifyDifference::FromTheLine},
        {"differing, matching, differing to the end",
         {0x1111, 0x0222, 0x3333, 0x4445, 0x5556},
         VerifyDifference::FromTheLine},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareBlockChecksums(kExpected, c.drive), c.expected);
    }
}

// Replies one after the other: an entry that matched once is right, so two replies spoilt in
// different entries verify the image, while a reply that differs as a flash can stays a mismatch.
TEST(VerifyDifference, RepliesTogetherVerifyOnceEveryEntryMatchedInOne)
{
    struct RepliesCase {
        const char* name;
        std::vector<std::vector<std::uint16_t>> replies;
        std::vector<VerifyDifference> expected;
    };
    const std::vector<std::uint16_t> firstSpoilt = {0x9111, 0x2222, 0x3333, 0x4444, 0x5555};
    const std::vector<std::uint16_t> middleSpoilt = {0x1111, 0x2222, 0x3373, 0x4444, 0x5555};
    const std::vector<std::uint16_t> lastSpoilt = {0x1111, 0x2222, 0x3333, 0x4444, 0x5556};
    const std::vector<RepliesCase> cases = {
        {"spoilt in different entries",
         {firstSpoilt, middleSpoilt},
         {VerifyDifference::FromTheLine, VerifyDifference::None}},
        {"spoilt twice in the same entry",
         {firstSpoilt, firstSpoilt, kExpected},
         {VerifyDifference::FromTheLine, VerifyDifference::FromTheLine, VerifyDifference::None}},
        {"a later reply that differs as a flash can",
         {middleSpoilt, lastSpoilt},
         {VerifyDifference::FromTheLine, VerifyDifference::FromTheFlash}},
    };
    for (const RepliesCase& c : cases) {
        SCOPED_TRACE(c.name);
        VerifyReplies replies(kExpected);
        for (std::size_t k = 0; k < c.replies.size(); ++k) {
            EXPECT_EQ(replies.add(c.replies[k]), c.expected[k]) << "reply " << k + 1;
        }
    }
}

} // namespace
} // namespace zelvano
