/*
 * Derives the frame size from the length byte, and from it the bytes consumed, the readable
 * positions and the result. Missing bytes take precedence over overflow, and overflow over a bad
 * checksum.
 */
#include "DriveFrameModel.h"

#include <algorithm>
#include <numeric>

namespace zelvano::fuzz {
namespace {

constexpr std::size_t kHeaderBytes = 3;
constexpr std::size_t kLengthPosition = 2;
// The header, a payload of 255 bytes and the checksum.
constexpr std::size_t kMostFrameBytes = kHeaderBytes + 255 + 1;

} // namespace

DriveFrameExpectation expectDriveFrame(std::span<const std::uint8_t> stream, std::uint8_t capacity)
{
    DriveFrameExpectation expected;
    expected.readable.assign(kMostFrameBytes, 0);
    // Without a length byte 0 is assumed; at most 3 bytes then face a 4-byte frame, so the result
    // is still Timeout.
    const std::size_t length = stream.size() > kLengthPosition ? stream[kLengthPosition] : 0;
    const std::size_t frameBytes = kHeaderBytes + length + 1;
    expected.consumed = std::min(stream.size(), frameBytes);
    for (std::size_t position = 0; position < expected.consumed && position < frameBytes - 1; ++position) {
        if (position < kHeaderBytes || position <= capacity) {
            expected.readable[position] = stream[position];
        }
    }
    if (stream.size() < frameBytes) {
        expected.result = LinkResult::Timeout;
        return expected;
    }
    const auto frame = stream.first(frameBytes);
    const auto sum = std::accumulate(frame.begin(), frame.end(), 0U) & 0xFFU;
    // With length 4 the checksum sits at position 7, so capacity 6 overflows although every
    // payload byte is readable.
    const bool overflow = frameBytes - 1 > capacity;
    expected.result = overflow ? LinkResult::Overflow : sum != 0 ? LinkResult::ChecksumError : LinkResult::Ok;
    return expected;
}

} // namespace zelvano::fuzz
