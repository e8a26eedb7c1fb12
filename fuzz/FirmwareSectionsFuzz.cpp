// The firmware-file reader on files built from fuzzed plaintext: the harness enciphers the sections
// with the build's key and tags them as the packer does, then spoils what the first bytes ask for,
// so every mutation of the content reaches the checks behind the cipher. The model needs no cipher:
// it knows the plaintext and the damage.
// Input: a damage byte (bit k, k = 0 to 3: one byte of section k + 1's tag flipped; bit 4: the file
// is cut), two bytes of the length it is cut to (high first, modulo the file size plus one), the
// index of the flipped tag byte, then the plaintext in the order EEPROM, unlock block, spare block,
// flash, so that short inputs already reach every section; what the input does not reach keeps a
// fixed content.

#include "support/FuzzCheck.h"
#include "support/MemoryFile.h"
#include "support/SectionPlaces.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareLayout.h"
#include "update/FirmwareWriter.h"
#include "update/MemoryImages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelvano::fuzz {
namespace {

constexpr std::size_t kSettingsBytes = 4;
constexpr std::uint8_t kUnset = 0xA5;
constexpr std::uint8_t kCutFlag = 0x10;

FirmwareContents contentsFrom(std::span<const std::uint8_t> plaintext)
{
    FirmwareContents contents;
    contents.flash.bytes.fill(0x3F);
    contents.eeprom.bytes.fill(0x00);
    contents.eeprom.bytes[EepromImage::kProductTagAddress] = EepromImage::kProductTag;
    for (const std::span<std::uint8_t> target :
         {std::span<std::uint8_t>(contents.eeprom.bytes), std::span<std::uint8_t>(contents.unlockBlock),
          std::span<std::uint8_t>(contents.spareBlock), std::span<std::uint8_t>(contents.flash.bytes)}) {
        const std::size_t count = std::min(plaintext.size(), target.size());
        std::copy_n(plaintext.begin(), count, target.begin());
        plaintext = plaintext.subspan(count);
    }
    return contents;
}

std::size_t cutLength(std::uint8_t damage, std::uint8_t high, std::uint8_t low)
{
    return (damage & kCutFlag) == 0 ? kFirmwareFileSize
                                    : (std::size_t{high} << 8 | low) % (kFirmwareFileSize + 1);
}

// How far the file reaches into a section, and whether the reader must take it.
struct SectionExpectation {
    std::size_t bytesPresent;
    bool passes;
};

SectionExpectation expect(std::size_t length, std::uint8_t damage, std::size_t k)
{
    const std::size_t dataAt = kSections[k].tagAt + kSectionTagSize;
    const std::size_t present = length > dataAt ? std::min(length - dataAt, kSections[k].size) : 0;
    return {present, present == kSections[k].size && (damage >> k & 1U) == 0};
}

template <std::size_t N>
bool holds(const std::array<std::uint8_t, N>& image, const std::array<std::uint8_t, N>& plaintext,
           bool present)
{
    return present ? image == plaintext
                   : std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0xFF; });
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    using namespace zelvano::fuzz;
    if (size < kSettingsBytes) {
        return 0;
    }
    const std::uint8_t damage = data[0];
    const FirmwareContents contents = contentsFrom(std::span(data + kSettingsBytes, size - kSettingsBytes));
    std::vector<std::uint8_t> bytes = buildFirmwareFile(contents);
    for (std::size_t k = 0; k < kSections.size(); ++k) {
        if ((damage >> k & 1U) != 0) {
            bytes[kSections[k].tagAt + data[3] % kSectionTagSize] ^= 0x01;
        }
    }
    bytes.resize(cutLength(damage, data[1], data[2]));

    static MemoryFile memory;
    std::optional<FirmwareFile> file = openFirmwareFile(memory.pathWith(bytes));
    check(file.has_value(), "a regular file opens");
    UnlockBlock unlock{};
    unlock.fill(kUnset);
    const SectionExpectation unlockSection = expect(bytes.size(), damage, 0);
    check(readUnlockSection(*file, unlock) == unlockSection.passes, "readUnlockSection verdict");
    check(unlockSection.passes
              ? unlock == contents.unlockBlock
              : std::all_of(unlock.begin(), unlock.end(), [](std::uint8_t b) { return b == kUnset; }),
          "unlock plaintext only on acceptance");

    FlashImage flash;
    EepromImage eeprom;
    const ImageSectionsResult result = readImageSections(*file, flash, eeprom);
    const SectionExpectation flashSection = expect(bytes.size(), damage, 1);
    const SectionExpectation spare = expect(bytes.size(), damage, 2);
    const SectionExpectation eepromSection = expect(bytes.size(), damage, 3);
    const bool reachesEeprom = flashSection.passes && spare.passes;
    check(result.flashBytesRead == flashSection.bytesPresent, "flash bytes read");
    check(holds(flash.bytes, contents.flash.bytes, flashSection.bytesPresent == FlashImage::kSize),
          "flash image");
    check(result.eepromBytesRead == (reachesEeprom ? eepromSection.bytesPresent : 0), "eeprom bytes read");
    check(holds(eeprom.bytes, contents.eeprom.bytes,
                reachesEeprom && eepromSection.bytesPresent == EepromImage::kSize),
          "eeprom image");
    check(result.valid == (reachesEeprom && eepromSection.passes), "readImageSections verdict");
    if (result.valid) {
        check(isForThisProduct(eeprom) ==
                  (contents.eeprom.bytes[EepromImage::kProductTagAddress] == EepromImage::kProductTag),
              "product tag");
    }
    return 0;
}
