#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zelvano {

// Intel HEX record types of the diagnostic dumps: the flash image uses data records, the EEPROM
// image a type of its own so that the two halves of a dump file stay apart.
inline constexpr std::uint8_t kHexFlashRecord = 0x00;
inline constexpr std::uint8_t kHexEepromRecord = 0x0A;
inline constexpr std::uint8_t kHexDumpRecordLength = 16;
inline constexpr std::string_view kFirmwareDumpName = "fwdump.hex";
inline constexpr std::string_view kPatchedDumpName = "fwdump_mod.hex";

// Writes data as Intel HEX records of recordLength bytes at 16-bit addresses 0, recordLength, ...,
// then the end record, every line ending in CR LF. The file folder/name is emptied first, or
// appended to when append is set. Returns 0 after writing, -1 with nothing written when name is
// not a plain file name, folder is empty, recordLength is 0 while there is data, data does not
// hold whole records or more than 16-bit addresses reach, or the file cannot be written.
[[nodiscard]] int writeHexDump(const std::filesystem::path& folder, std::string_view name, bool append,
                               std::uint8_t recordType, std::uint8_t recordLength,
                               std::span<const std::uint8_t> data);

// A diagnostic dump of an update: the flash image's records with their end record, then the
// EEPROM image's (the file the two calls above write), written whole or not at all: a dump that
// cannot be finished leaves nothing under its name, not even an older dump. Empty on success,
// otherwise the reason.
[[nodiscard]] std::string writeUpdateDump(const std::filesystem::path& folder, std::string_view name,
                                          std::span<const std::uint8_t> flash,
                                          std::span<const std::uint8_t> eeprom);

// The same beside the program (programFolder()).
[[nodiscard]] int writeHexDump(std::string_view name, bool append, std::uint8_t recordType,
                               std::uint8_t recordLength, std::span<const std::uint8_t> data);

} // namespace zelvano
