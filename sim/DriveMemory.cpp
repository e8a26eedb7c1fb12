/*
 * Lays out the starting flash and EEPROM of a simulated drive and then reads, erases, programs and
 * checksums the flash. Each 14-bit word lies in two bytes, low byte first, so the word at address
 * n starts at byte 2 * n. Erasing and programming stop at the end of the flash, while word and
 * blockChecksums rely on the caller for a valid range.
 */
#include "sim/DriveMemory.h"

#include "update/ApplicationWords.h"
#include "update/Crc16.h"

#include <algorithm>
#include <array>

namespace zelvano::sim {

namespace {

// Sets the code page to the bootloader's and jumps to its start.
constexpr std::array<std::uint16_t, 4> kBootloaderJump{0x158A, 0x160A, 0x2F00, 0x0000};
// The application's own start words, kept at the top of its area while the jump sits at 0.
constexpr std::array<std::uint16_t, 4> kApplicationStart{0x3000, 0x008A, 0x2804, 0x0000};
constexpr std::uint16_t kRelocatedJumpWord = 0x018A;
constexpr std::uint32_t kApplicationCodeWords = 3000;
constexpr std::uint32_t kStartWords = 4;
// The jump word plus the four start words: with 7936 application words they fill 7931 to 7935.
constexpr std::uint32_t kRelocationWords = 5;

void putWord(FlashImage& image, std::uint32_t address, std::uint16_t value)
{
    image.bytes[2 * address] = static_cast<std::uint8_t>(value & 0xFF);
    image.bytes[2 * address + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Deterministic code-like content that is never an erased word.
std::uint16_t codeWord(std::uint32_t address, std::uint32_t seed)
{
    // The mask keeps bit 13 clear, so 0x3FFF cannot come out: address 4 with seed 0x0123 gives
    // 0x1D8F.
    return static_cast<std::uint16_t>((address * 0x2F1Bu + seed) & 0x1FFF);
}

// Cells a programmed drive holds; everything else stays 0xFF.
struct EepromCell {
    std::uint8_t address;
    std::uint8_t value;
};
constexpr std::array<EepromCell, 20> kProgrammedEeprom{{
    {0x00, 0x01},
    {0x01, 0x00},
    {0x02, 0x3C},
    {0x03, 0x1B},
    {0x04, 0x5A},
    {0x05, 0x02},
    {0x06, 0x0A},
    {0x07, 0x3C},
    {0x08, 0x01},
    {0x09, 0x3B},
    {0x0A, 0x01},
    {0x0B, 0x00},
    {0x20, 0x12},
    {0x21, 0x34},
    {0x23, 0x05},
    {0x24, 0x42},
    {0xF7, EepromImage::kProductTag},
    {0xFD, 0x17},
    {0xFE, 0x2C},
    {0xFF, 0x9E},
}};

} // namespace

DriveMemory::DriveMemory(std::uint16_t words, bool blankEeprom)
    : applicationWords(words), flash(initialFlash(words)), eeprom(initialEeprom(blankEeprom))
{
}

FlashImage DriveMemory::initialFlash(std::uint16_t applicationWords)
{
    FlashImage image;
    // A size beyond the flash is clipped for the layout, though the constructor keeps
    // applicationWords as given.
    const std::uint32_t top = std::min<std::uint32_t>(applicationWords, kFlashWords);
    for (std::uint32_t address = 0; address < kFlashWords; ++address) {
        putWord(image, address, address < top ? kErasedWord : codeWord(address, 0x0A5A));
    }
    // Words 0-3 are left to the jump written last; from word 3000 up the area stays erased except
    // for the relocated words.
    for (std::uint32_t address = kStartWords; address < std::min(top, kApplicationCodeWords); ++address) {
        putWord(image, address, codeWord(address, 0x0123));
    }
    // With fewer than 9 words the relocated copy would overlap words 0-3, or its address would
    // wrap below zero.
    if (top >= kRelocationWords + kStartWords) {
        putWord(image, top - kRelocationWords, kRelocatedJumpWord);
        for (std::uint32_t i = 0; i < kStartWords; ++i) {
            putWord(image, top - kStartWords + i, kApplicationStart[i]);
        }
    }
    for (std::uint32_t i = 0; i < kStartWords; ++i) {
        putWord(image, i, kBootloaderJump[i]);
    }
    return image;
}

EepromImage DriveMemory::initialEeprom(bool blank)
{
    EepromImage image;
    if (blank) {
        return image;
    }
    for (const EepromCell& cell : kProgrammedEeprom) {
        image.bytes[cell.address] = cell.value;
    }
    return image;
}

std::uint16_t DriveMemory::word(std::uint32_t address) const
{
    return static_cast<std::uint16_t>(flash.bytes[2 * address] | (flash.bytes[2 * address + 1] << 8));
}

void DriveMemory::eraseBlock(std::uint32_t address)
{
    // Rounds down to the start of the block: address 70 erases words 64 to 95.
    const std::uint32_t first = address - address % kBlockWords;
    for (std::uint32_t i = first; i < first + kBlockWords && i < kFlashWords; ++i) {
        flash.bytes[2 * i] = 0xFF;
        flash.bytes[2 * i + 1] = kWordHighMask;
    }
}

void DriveMemory::programWords(std::uint32_t address, const std::uint8_t* data, std::size_t wordCount)
{
    for (std::size_t i = 0; i < wordCount && address + i < kFlashWords; ++i) {
        const std::size_t offset = 2 * (address + i);
        // AND can take a bit from 1 to 0 but not back: 0x3000 programmed over 0x158A leaves
        // 0x1000, so new content needs an erase first.
        flash.bytes[offset] &= data[2 * i];
        flash.bytes[offset + 1] &= static_cast<std::uint8_t>(data[2 * i + 1] & kWordHighMask);
    }
}

std::vector<std::uint16_t> DriveMemory::blockChecksums(std::uint32_t address, std::uint32_t blocks) const
{
    std::vector<std::uint16_t> sums;
    // One CRC runs across the blocks, so entry n covers everything from address to the end of
    // block n, not that block alone.
    Crc16 crc;
    for (std::uint32_t block = 0; block < blocks; ++block) {
        for (std::uint32_t i = 0; i < kBlockWords; ++i) {
            const std::uint32_t offset = 2 * (address + block * kBlockWords + i);
            crc.update(flash.bytes[offset]);
            crc.update(static_cast<std::uint8_t>(flash.bytes[offset + 1] & kWordHighMask));
        }
        sums.push_back(crc.value());
    }
    return sums;
}

bool DriveMemory::holdsApplication() const
{
    // A single start word that is not erased is enough; the bootloader's jump counts too, and
    // words above 3 are not looked at.
    for (std::uint32_t i = 0; i < kStartWords; ++i) {
        if ((word(i) & kErasedWord) != kErasedWord) {
            return true;
        }
    }
    return false;
}

} // namespace zelvano::sim
