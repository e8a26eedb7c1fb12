#pragma once

#include "sim/DriveSimulator.h"
#include "sim/LineNoise.h"
#include "sim/SimTime.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace zelvano::sim {

// The line between the drive and the tool: optional pacing at 19200 baud in both directions, the
// receive latency of a USB-serial adapter on the way to the tool, and bit errors in both directions.
// With the default options bytes pass at once and unchanged.
class WireModel {
public:
    static constexpr std::chrono::microseconds kByteTime{521};
    // An adapter hands on its buffer as soon as it holds one USB packet's payload.
    static constexpr std::size_t kAdapterPacketBytes = 62;

    explicit WireModel(WireOptions options);

    void setBitErrors(double rate, std::uint64_t seed);
    // Flipped bits and framing errors so far (the counters start again with setBitErrors).
    [[nodiscard]] std::uint64_t flippedBits() const;
    [[nodiscard]] std::uint64_t framingErrors() const;

    // Drops everything on the line (the line was cut).
    void clear();

    // Bytes the drive sends, starting no earlier than notBefore.
    void send(std::span<const std::uint8_t> bytes, SimTime notBefore);
    // Appends to out the bytes that have reached the tool by now.
    void collectForTool(SimTime now, std::vector<std::uint8_t>& out);

    // Bytes the tool wrote, read off the terminal at now.
    void receive(std::span<const std::uint8_t> bytes, SimTime now);
    // The next byte from the tool that has arrived at the drive by now.
    [[nodiscard]] std::optional<std::uint8_t> takeArrived(SimTime now);

    // Bytes the drive has sent that the tool has not been handed yet.
    [[nodiscard]] std::size_t bytesTowardsTool() const { return m_towardsTool.size() + m_adapter.size(); }

    // When something next changes on the line; nullopt when nothing is under way.
    [[nodiscard]] std::optional<SimTime> nextChange() const;

private:
    struct TimedByte {
        std::uint8_t byte;
        SimTime at;
    };

    [[nodiscard]] SimTime paced(SimTime start, SimTime& lineFree) const;
    // Puts bytes sent back to back on their way, as the receiver at the far end takes them.
    void transmit(std::span<const std::uint8_t> bytes, SimTime start, SimTime& lineFree, LineNoise& noise,
                  std::deque<TimedByte>& queue) const;
    void flushAdapter(std::vector<std::uint8_t>& out);

    WireOptions m_options;
    std::deque<TimedByte> m_towardsTool;
    std::deque<TimedByte> m_fromTool;
    std::vector<std::uint8_t> m_adapter;
    SimTime m_adapterSince{};
    SimTime m_lineFreeTowardsTool{};
    SimTime m_lineFreeFromTool{};
    LineNoise m_noiseTowardsTool;
    LineNoise m_noiseFromTool;
};

} // namespace zelvano::sim
