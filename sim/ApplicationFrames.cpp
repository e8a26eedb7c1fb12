/*
 * Collects timed bytes into application requests and builds the matching reply frames. The length
 * byte decides when a request is complete; one with a wrong checksum is still handed out, marked
 * as not intact, so the responder can choose silence.
 */
#include "sim/ApplicationFrames.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace zelvano::sim {

namespace {

constexpr std::size_t kHeaderBytes = 2;
constexpr std::size_t kChecksumBytes = 1;
// Identify, Action, EndConnection, GetParameter, SetParameter.
constexpr std::array<std::uint8_t, 5> kCommandCodes{0x3F, 0x41, 0x43, 0x47, 0x53};

std::uint8_t byteSum(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

} // namespace

std::optional<SimulatedRequest> ApplicationFrameParser::feed(std::uint8_t byte, SimTime at)
{
    // A gap of exactly 100 ms still continues the frame.
    if (!m_frame.empty() && at - m_lastByte > kFrameGap) {
        m_frame.clear();
    }
    m_lastByte = at;
    if (m_frame.empty() && m_sync == FrameSync::CommandStartsFrame &&
        std::find(kCommandCodes.begin(), kCommandCodes.end(), byte) == kCommandCodes.end()) {
        return std::nullopt;
    }
    m_frame.push_back(byte);
    // The first size test keeps m_frame[1] from being read too early. With length 1 the frame is
    // complete at 2 + 1 + 1 = 4 bytes.
    if (m_frame.size() < kHeaderBytes || m_frame.size() < kHeaderBytes + m_frame[1] + kChecksumBytes) {
        return std::nullopt;
    }
    SimulatedRequest request;
    request.mode = DriveMode::Application;
    request.command = m_frame[0];
    request.payload.assign(m_frame.begin() + kHeaderBytes, m_frame.end() - kChecksumBytes);
    // The checksum is part of the sum: 47 01 05 B3 adds up to 0x100, whose low byte is 0.
    request.intact = byteSum(m_frame) == 0;
    m_frame.clear();
    return request;
}

std::vector<std::uint8_t> buildApplicationReply(std::uint8_t replyCommand, std::uint8_t status,
                                                std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 4);
    frame.push_back(replyCommand);
    frame.push_back(status);
    frame.push_back(static_cast<std::uint8_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(static_cast<std::uint8_t>(0u - byteSum(frame)));
    return frame;
}

} // namespace zelvano::sim
