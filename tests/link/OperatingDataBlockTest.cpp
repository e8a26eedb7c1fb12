/*
 * Checks how the payload of an operating-data reply is decoded into named fields. Replies are
 * built by hand and passed through receivedReply, so the decoder sees them as stored frames, with
 * the length deciding which bytes count. One test covers full payloads, the other short and empty
 * ones.
 */
#include "link/OperatingDataBlock.h"
#include "support/DriveFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {
namespace {

// A reply as the frame layer leaves it, carrying the first `length` bytes of payload; the byte
// after them is the checksum.
ReplyFrame replyCarrying(std::array<std::uint8_t, kOperatingDataPayloadBytes> payload,
                         std::size_t length = kOperatingDataPayloadBytes)
{
    test::Bytes frame{0xB8, 0x00, static_cast<std::uint8_t>(length)};
    // The length must not exceed the array's size, or the copy would run past its end.
    frame.insert(frame.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    // A fixed non-zero marker, not a computed sum, so a decoder that mistakes it for payload
    // yields 90 instead of 0.
    frame.push_back(0x5A); // checksum
    return test::receivedReply(frame);
}

TEST(OperatingDataBlock, DecodesEveryFieldFromItsPayloadByte)
{
    struct Case {
        std::array<std::uint8_t, kOperatingDataPayloadBytes> payload;
        OperatingDataBlock expected;
    };
    // Byte 0 varies without affecting any field. Positions are signed, so 0x9C is 156 - 256 =
    // -100. Current counts in steps of 2 mA, so 200 gives 400 and 255 gives 510, more than a byte
    // holds. The limit is unsigned with its low byte first: 0x3B, 0x01 is 59 + 256 = 315.
    const std::array cases = {
        Case{{0x00, 0x23, 0x9C, 0xF6, 0x0A, 200, 2, 0xFF, 0xFF}, {0x23, -100, -10, 10, 400, 2, 0xFFFF}},
        Case{{0x55, 0x11, 0x7F, 0x80, 0x7F, 0, 0, 0x3B, 0x01}, {0x11, 127, -128, 127, 0, 0, 315}},
        Case{{0xAA, 0x84, 0xFF, 0x00, 0x01, 255, 1, 0x00, 0x80}, {0x84, -1, 0, 1, 510, 1, 0x8000}},
    };
    for (const Case& c : cases) {
        const OperatingDataBlock block = decodeOperatingData(replyCarrying(c.payload));
        EXPECT_EQ(block.state, c.expected.state);
        EXPECT_EQ(block.position, c.expected.position);
        EXPECT_EQ(block.endPositionClosed, c.expected.endPositionClosed);
        EXPECT_EQ(block.endPositionOpen, c.expected.endPositionOpen);
        EXPECT_EQ(block.motorCurrentMilliamps, c.expected.motorCurrentMilliamps);
        EXPECT_EQ(block.ventilation, c.expected.ventilation);
        EXPECT_EQ(block.currentLimitMilliamps, c.expected.currentLimitMilliamps);
    }
}

TEST(OperatingDataBlock, FieldsAShortReplyLeavesOutReadAsZeroNotAsItsChecksum)
{
    const std::array<std::uint8_t, kOperatingDataPayloadBytes> payload = {0x00, 0x23, 0x9C, 0xF6, 0x0A,
                                                                          200,  2,    0xFF, 0xFF};
    // Six bytes end with the motor current, which puts the checksum exactly where the ventilation
    // byte would be.
    const OperatingDataBlock block = decodeOperatingData(replyCarrying(payload, 6));
    EXPECT_EQ(block.state, 0x23);
    EXPECT_EQ(block.motorCurrentMilliamps, 400);
    EXPECT_EQ(block.ventilation, 0);
    EXPECT_EQ(block.currentLimitMilliamps, 0);

    const OperatingDataBlock empty = decodeOperatingData(ReplyFrame{});
    EXPECT_EQ(empty.state, 0);
    EXPECT_EQ(empty.position, 0);
    EXPECT_EQ(empty.currentLimitMilliamps, 0);
}

} // namespace
} // namespace zelvano
