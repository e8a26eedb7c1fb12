#include "DriveFrameModel.h"

#include <algorithm>
#include <numeric>

namespace zelvano::fuzz {
namespace {

constexpr std::size_t kHeaderBytes = 3;
constexpr std::size_t kFirstStoredPosition = 3;

} // namespace

DriveFrameExpectation expectDriveFrame(std::span<const std::uint8_t> stream, std::uint8_t capacity)
{
    DriveFrameExpectation expected;
    expected.buffer.assign(capacity, 0);
    std::uint8_t* const fields[] = {&expected.replyCommand, &expected.status, &expected.length};
    for (std::size_t i = 0; i < kHeaderBytes && i < stream.size(); ++i) {
        *fields[i] = stream[i];
    }
    const std::size_t frameBytes = kHeaderBytes + expected.length + 1;
    expected.consumed = std::min(stream.size(), frameBytes);
    for (std::size_t position = kFirstStoredPosition; position < expected.consumed && position <= capacity;
         ++position) {
        expected.buffer[position - 1] = stream[position];
    }
    if (stream.size() < frameBytes) {
        expected.result = LinkResult::Timeout;
        return expected;
    }
    const auto frame = stream.first(frameBytes);
    const auto sum = std::accumulate(frame.begin(), frame.end(), 0U) & 0xFFU;
    const bool overflow = frameBytes - 1 > capacity;
    expected.result = overflow ? LinkResult::Overflow : sum != 0 ? LinkResult::ChecksumError : LinkResult::Ok;
    return expected;
}

} // namespace zelvano::fuzz
