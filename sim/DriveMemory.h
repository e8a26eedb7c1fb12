#pragma once

#include "update/MemoryImages.h"

#include <cstdint>
#include <vector>

namespace zelvano::sim {

// The drive's flash of 8192 14-bit words and its 256-byte EEPROM, with the rules of real flash:
// erasing sets a 32-word block to all ones, writing can only clear bits.
class DriveMemory {
public:
    static constexpr std::uint16_t kErasedWord = 0x3FFF;
    static constexpr std::uint8_t kWordHighMask = 0x3F;

    DriveMemory(std::uint16_t words, bool blankEeprom);

    // A programmed drive: the bootloader's jump in words 0-3, an application below applicationWords
    // with its start words relocated to its top, the bootloader above.
    [[nodiscard]] static FlashImage initialFlash(std::uint16_t applicationWords);
    [[nodiscard]] static EepromImage initialEeprom(bool blank);

    [[nodiscard]] std::uint16_t word(std::uint32_t address) const;
    // Erases the 32-word block that holds address.
    void eraseBlock(std::uint32_t address);
    // Programs consecutive words from address: each becomes old AND new.
    void programWords(std::uint32_t address, const std::uint8_t* data, std::size_t wordCount);
    // The running checksums of blocks from address on, never reset between blocks.
    [[nodiscard]] std::vector<std::uint16_t> blockChecksums(std::uint32_t address,
                                                            std::uint32_t blocks) const;
    // Words 0-3 are not all erased.
    [[nodiscard]] bool holdsApplication() const;

    // Reported by the bootloader; the words at and above it are the bootloader's own.
    std::uint16_t applicationWords;
    FlashImage flash;
    EepromImage eeprom;
};

} // namespace zelvano::sim
