#pragma once

#include "update/MemoryImages.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace zelvano::test {

[[nodiscard]] std::uint16_t wordAt(const FlashImage& image, std::size_t word);

// The drive's flash after a good update from file: the application area holds the file's words
// (14 bits of each), its first four words at the top with the jump word below them, and the
// drive's own words 0-3 at the start; the bootloader above the area is unchanged.
[[nodiscard]] FlashImage expectedFlash(const FlashImage& driveBefore, const FlashImage& file,
                                       std::uint16_t applicationWords);

// The drive's EEPROM after a good update: the file's image, with the drive's own cells kept when
// carryOver is set.
[[nodiscard]] EepromImage expectedEeprom(const EepromImage& driveBefore, const EepromImage& file,
                                         bool carryOver);

// What a dump file holds: the data of its records by record type, and how it is built.
struct HexDumpContent {
    std::map<int, std::vector<std::uint8_t>> dataByType;
    int records = 0;
    int endRecords = 0;
    bool wellFormed = true; // every line ":…" with CR LF, a right checksum and consecutive addresses
};
[[nodiscard]] std::optional<HexDumpContent> readHexDump(const std::filesystem::path& file);

} // namespace zelvano::test
