#pragma once

#include "sim/DriveSimulator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvano::sim {

// Control bytes of the bootloader's framing.
inline constexpr std::uint8_t kStx = 0x0F;
inline constexpr std::uint8_t kEtx = 0x04;
inline constexpr std::uint8_t kDle = 0x05;
// The tool sends it after a failed attempt; outside a frame it carries no meaning for the bootloader.
inline constexpr std::uint8_t kIgnoredByte = 0x0D;

// What one received byte amounts to.
struct BootloaderEvent {
    enum class Kind { Nothing, Echo, Frame };
    Kind kind = Kind::Nothing;
    SimulatedRequest request;
};

// Splits the tool's bytes into sync bytes and frames. Every STX outside a frame is echoed: the tool
// sends STX bytes until it reads one echo, then STX, the escaped request and checksum, ETX. So the
// last STX before content is the frame's start, and its echo is one more the tool ignores.
class BootloaderFrameParser {
public:
    // Longest content a request can have (EEPROM write of 256 bytes and more), with room to spare.
    static constexpr std::size_t kMaxContent = 600;

    [[nodiscard]] BootloaderEvent feed(std::uint8_t byte);
    void reset();

private:
    enum class Stage { Outside, Started, Inside, Escaped };

    [[nodiscard]] BootloaderEvent finishFrame();
    void store(std::uint8_t byte);

    Stage m_stage = Stage::Outside;
    std::vector<std::uint8_t> m_content;
};

// STX, the bytes escaped, ETX.
[[nodiscard]] std::vector<std::uint8_t> encodeBootloaderFrame(std::span<const std::uint8_t> bytes);
// Appends the CRC-16/XMODEM of content to it, low byte first.
void appendBootloaderChecksum(std::vector<std::uint8_t>& content);

} // namespace zelvano::sim
