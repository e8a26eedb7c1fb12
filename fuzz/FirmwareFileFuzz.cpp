// The firmware-file reader on arbitrary files: readUnlockSection and readImageSections.
// Input: a flag byte, a cut byte, then the file. Flag bit k (k = 0 to 3) gives section k + 1 the tag
// its deciphered bytes call for, so runs also get past the tag tests into the later sections. A cut
// byte other than 0 ends the file within 8 bytes of a boundary of the layout: its bits 4 and 5 pick
// the section, bit 6 the end of its tag (0) or of its bytes (1), and its low four bits add -8 to +7.
// So sections short by a few bytes are reached without the fuzzer having to hit a size exactly.

#include "support/FuzzCheck.h"
#include "support/MemoryFile.h"
#include "support/SectionPlaces.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareLayout.h"
#include "update/FirmwareSection.h"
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

constexpr std::uint8_t kUnset = 0xA5;
constexpr std::size_t kSettingsBytes = 2;
constexpr std::size_t kCutReach = 8;

// What one section of the file holds, worked out from the fixed layout.
struct SectionContent {
    std::size_t bytesPresent = 0;
    bool complete = false;
    std::vector<std::uint8_t> plaintext;
    bool tagMatches = false;
};

SectionContent sectionOf(std::span<const std::uint8_t> file, const SectionPlace& place)
{
    SectionContent section;
    const std::size_t dataAt = place.tagAt + kSectionTagSize;
    section.bytesPresent = file.size() > dataAt ? std::min(file.size() - dataAt, place.size) : 0;
    section.complete = section.bytesPresent == place.size;
    if (section.complete) {
        section.plaintext.resize(place.size);
        decipherSection(file.subspan(dataAt, place.size), section.plaintext.data());
        const SectionTag tag = sectionTag(section.plaintext);
        section.tagMatches =
            std::equal(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(place.tagAt));
    }
    return section;
}

void repairTags(std::vector<std::uint8_t>& file, std::uint8_t flags)
{
    for (std::size_t k = 0; k < kSections.size(); ++k) {
        const SectionContent section = sectionOf(file, kSections[k]);
        if ((flags >> k & 1U) != 0 && section.complete) {
            const SectionTag tag = sectionTag(section.plaintext);
            std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(kSections[k].tagAt));
        }
    }
}

void cutNearBoundary(std::vector<std::uint8_t>& file, std::uint8_t cut)
{
    if (cut == 0) {
        return;
    }
    const SectionPlace& place = kSections[(cut >> 4) % kSections.size()];
    const bool atDataEnd = (cut >> 6 & 1U) != 0;
    const std::size_t boundary = place.tagAt + kSectionTagSize + (atDataEnd ? place.size : 0);
    const std::size_t length = boundary - kCutReach + (cut & 0x0FU);
    file.resize(std::min(file.size(), length));
}

template <std::size_t N> bool imageIs(const std::array<std::uint8_t, N>& image, const SectionContent& section)
{
    return section.complete
               ? std::equal(image.begin(), image.end(), section.plaintext.begin())
               : std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0xFF; });
}

void checkUnlock(FirmwareFile& file, const SectionContent& unlock)
{
    UnlockBlock plaintext{};
    plaintext.fill(kUnset);
    const bool accepted = readUnlockSection(file, plaintext);
    check(accepted == (unlock.complete && unlock.tagMatches), "readUnlockSection verdict");
    const bool untouched =
        std::all_of(plaintext.begin(), plaintext.end(), [](std::uint8_t b) { return b == kUnset; });
    check(accepted ? std::equal(plaintext.begin(), plaintext.end(), unlock.plaintext.begin()) : untouched,
          "unlock plaintext only on acceptance");
}

void checkImages(FirmwareFile& file, std::span<const std::uint8_t> bytes)
{
    const SectionContent flashSection = sectionOf(bytes, kSections[1]);
    const SectionContent spare = sectionOf(bytes, kSections[2]);
    const SectionContent eepromSection = sectionOf(bytes, kSections[3]);
    FlashImage flash;
    EepromImage eeprom;
    const ImageSectionsResult result = readImageSections(file, flash, eeprom);
    const bool flashPassed = flashSection.complete && flashSection.tagMatches;
    const bool reachesEeprom = flashPassed && spare.complete && spare.tagMatches;
    check(result.flashBytesRead == flashSection.bytesPresent, "flash bytes read");
    check(imageIs(flash.bytes, flashSection), "flash image");
    check(result.eepromBytesRead == (reachesEeprom ? eepromSection.bytesPresent : 0), "eeprom bytes read");
    check(reachesEeprom ? imageIs(eeprom.bytes, eepromSection) : imageIs(eeprom.bytes, SectionContent{}),
          "eeprom image");
    check(result.valid == (reachesEeprom && eepromSection.complete && eepromSection.tagMatches),
          "readImageSections verdict");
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
    std::vector<std::uint8_t> bytes(data + kSettingsBytes, data + size);
    cutNearBoundary(bytes, data[1]);
    repairTags(bytes, data[0]);
    static MemoryFile memory;
    std::optional<FirmwareFile> file = openFirmwareFile(memory.pathWith(bytes));
    check(file.has_value(), "a regular file opens");
    checkUnlock(*file, sectionOf(bytes, kSections[0]));
    checkImages(*file, bytes);
    return 0;
}
