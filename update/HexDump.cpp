#include "HexDump.h"

#include "update/ProgramFolder.h"
#include "update/WholeFile.h"

#include <array>
#include <fstream>
#include <string>

namespace zelvano {
namespace {

constexpr std::size_t kAddressSpace = 0x10000;
constexpr std::string_view kEndRecord = ":00000001FF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kForbiddenInName = "/\\:";
constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

[[nodiscard]] bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(kForbiddenInName) == name.npos && name.find('\0') == name.npos;
}

[[nodiscard]] bool holdsWholeRecords(std::uint8_t recordLength, std::size_t count)
{
    if (count == 0) {
        return true;
    }
    return recordLength != 0 && count % recordLength == 0 && count <= kAddressSpace;
}

void appendByte(std::string& text, std::uint8_t value)
{
    text.push_back(kHexDigits[value >> 4]);
    text.push_back(kHexDigits[value & 0x0F]);
}

void appendRecord(std::string& text, std::uint8_t type, std::size_t address,
                  std::span<const std::uint8_t> bytes)
{
    const auto addressHigh = static_cast<std::uint8_t>(address >> 8);
    const auto addressLow = static_cast<std::uint8_t>(address);
    const auto length = static_cast<std::uint8_t>(bytes.size());
    unsigned sum = length + addressHigh + addressLow + type;
    text.push_back(':');
    appendByte(text, length);
    appendByte(text, addressHigh);
    appendByte(text, addressLow);
    appendByte(text, type);
    for (const std::uint8_t byte : bytes) {
        appendByte(text, byte);
        sum += byte;
    }
    appendByte(text, static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    text.append(kLineEnd);
}

[[nodiscard]] std::string hexText(std::uint8_t recordType, std::uint8_t recordLength,
                                  std::span<const std::uint8_t> data)
{
    std::string text;
    if (!data.empty()) {
        text.reserve((data.size() / recordLength) * (2 * recordLength + 13) + kEndRecord.size() + 2);
    }
    for (std::size_t address = 0; address < data.size(); address += recordLength) {
        appendRecord(text, recordType, address, data.subspan(address, recordLength));
    }
    text.append(kEndRecord);
    text.append(kLineEnd);
    return text;
}

} // namespace

int writeHexDump(const std::filesystem::path& folder, std::string_view name, bool append,
                 std::uint8_t recordType, std::uint8_t recordLength, std::span<const std::uint8_t> data)
{
    if (folder.empty() || !isPlainFileName(name) || !holdsWholeRecords(recordLength, data.size())) {
        return -1;
    }
    const std::string text = hexText(recordType, recordLength, data);
    // Binary, so that the line ends are CR LF on every system.
    const auto mode = std::ios::binary | (append ? std::ios::app : std::ios::trunc);
    std::ofstream file(folder / std::filesystem::path(name), mode);
    if (!file) {
        return -1;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return file ? 0 : -1;
}

std::string writeUpdateDump(const std::filesystem::path& folder, std::string_view name,
                            std::span<const std::uint8_t> flash, std::span<const std::uint8_t> eeprom)
{
    if (folder.empty() || !isPlainFileName(name)) {
        return "kein einfacher Dateiname in einem Ordner";
    }
    const std::filesystem::path file = folder / std::filesystem::path(name);
    const bool whole = holdsWholeRecords(kHexDumpRecordLength, flash.size()) &&
                       holdsWholeRecords(kHexDumpRecordLength, eeprom.size());
    const std::string reason =
        whole ? writeWholeFile(file,
                               hexText(kHexFlashRecord, kHexDumpRecordLength, flash) +
                                   hexText(kHexEepromRecord, kHexDumpRecordLength, eeprom),
                               Durability::ProgramEnd)
              : "kein Abbild aus ganzen Sätzen";
    if (!reason.empty()) {
        // An older run's dump under the name would pass for this one's.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return reason;
}

int writeHexDump(std::string_view name, bool append, std::uint8_t recordType, std::uint8_t recordLength,
                 std::span<const std::uint8_t> data)
{
    return writeHexDump(programFolder(), name, append, recordType, recordLength, data);
}

} // namespace zelvano
