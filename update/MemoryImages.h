#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The drive's program memory: 8192 program words of 14 bits, word n at bytes 2n (low) and 2n + 1
// (high). Created erased (all 0xFF) until the firmware file's flash section overwrites it.
struct FlashImage {
    static constexpr std::size_t kSize = 16384;
    std::array<std::uint8_t, kSize> bytes;
    FlashImage() { bytes.fill(0xFF); }
};

// The drive's data EEPROM, addresses 0x00 to 0xFF. Created erased (all 0xFF).
struct EepromImage {
    static constexpr std::size_t kSize = 256;
    // Holds kProductTag in firmware meant for this product.
    static constexpr std::size_t kProductTagAddress = 0xF7;
    static constexpr std::uint8_t kProductTag = 0xED;
    std::array<std::uint8_t, kSize> bytes;
    EepromImage() { bytes.fill(0xFF); }
};

} // namespace zelvano
