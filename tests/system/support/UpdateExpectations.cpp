/*
 * Works out what an update should leave in the drive's flash and EEPROM, and parses a hex dump
 * into its data. Both memory functions copy one image and lay the other's words or cells over it,
 * so later writes win. The dump reader notes format errors in its result and goes on with the next
 * line.
 */
#include "UpdateExpectations.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace zelvano::test {
namespace {

constexpr std::uint8_t kWordHighBits = 0x3F;
constexpr std::uint16_t kJumpToApplication = 0x018A;
constexpr std::size_t kStartWords = 4;

// Stores the low byte first and cuts the value to 14 bits: 0xFFFF becomes the bytes 0xFF, 0x3F.
void putWord(FlashImage& image, std::size_t word, std::uint16_t value)
{
    image.bytes[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
    image.bytes[2 * word + 1] = static_cast<std::uint8_t>((value >> 8) & kWordHighBits);
}

// Which drive cells survive an update, and when.
enum class Keep { Always, BelowHalf, UnlessErased };
struct KeptCell {
    std::uint8_t address;
    Keep keep;
};
constexpr std::array<KeptCell, 13> kKeptCells{{
    {0x04, Keep::Always},
    {0x06, Keep::Always},
    {0x07, Keep::Always},
    {0x08, Keep::Always},
    {0x09, Keep::Always},
    {0x0A, Keep::Always},
    {0x0B, Keep::Always},
    {0x20, Keep::UnlessErased},
    {0x21, Keep::UnlessErased},
    {0x23, Keep::BelowHalf},
    {0x24, Keep::Always},
    {0xFD, Keep::Always},
    {0xFE, Keep::Always},
}};
constexpr std::uint8_t kLastKeptCell = 0xFF;

// For cell 0x23 a drive value of 0x7F is kept, while 0x80 gives way to the file's value.
bool kept(Keep rule, std::uint8_t driveValue)
{
    switch (rule) {
    case Keep::Always:
        return true;
    case Keep::BelowHalf:
        return driveValue < 0x80;
    case Keep::UnlessErased:
        return driveValue != 0xFF;
    }
    return false;
}

unsigned hexByte(const std::string& line, std::size_t at)
{
    return static_cast<unsigned>(std::stoul(line.substr(at, 2), nullptr, 16));
}

} // namespace

std::uint16_t wordAt(const FlashImage& image, std::size_t word)
{
    return static_cast<std::uint16_t>(image.bytes[2 * word] | (image.bytes[2 * word + 1] << 8));
}

FlashImage expectedFlash(const FlashImage& driveBefore, const FlashImage& file,
                         std::uint16_t applicationWords)
{
    FlashImage flash = driveBefore;
    for (std::size_t word = 0; word < applicationWords; ++word) {
        putWord(flash, word, wordAt(file, word));
    }
    // With 0x100 application words the jump lands in word 0xFB and the file's first four words in
    // 0xFC to 0xFF. applicationWords must be at least 5, or this unsigned index wraps.
    putWord(flash, applicationWords - kStartWords - 1, kJumpToApplication);
    for (std::size_t i = 0; i < kStartWords; ++i) {
        putWord(flash, applicationWords - kStartWords + i, wordAt(file, i));
        // Has to come after the copy loop, which put the file's words 0-3 here.
        putWord(flash, i, wordAt(driveBefore, i));
    }
    return flash;
}

EepromImage expectedEeprom(const EepromImage& driveBefore, const EepromImage& file, bool carryOver)
{
    EepromImage eeprom = file;
    if (!carryOver) {
        return eeprom;
    }
    for (const KeptCell& cell : kKeptCells) {
        const std::uint8_t driveValue = driveBefore.bytes[cell.address];
        if (kept(cell.keep, driveValue)) {
            eeprom.bytes[cell.address] = driveValue;
        }
    }
    eeprom.bytes[kLastKeptCell] = driveBefore.bytes[kLastKeptCell];
    return eeprom;
}

std::optional<HexDumpContent> readHexDump(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::stringstream whole;
    whole << stream.rdbuf();
    HexDumpContent content;
    std::string line;
    while (std::getline(whole, line)) {
        // getline removes only the LF, so the CR is still there. The shortest record is a colon,
        // ten hex digits and the CR, 12 characters.
        if (line.size() < 12 || line.front() != ':' || line.back() != '\r') {
            content.wellFormed = false;
            continue;
        }
        line.pop_back();
        const unsigned length = hexByte(line, 1);
        const unsigned address = hexByte(line, 3) << 8 | hexByte(line, 5);
        const unsigned type = hexByte(line, 7);
        // 11 characters surround the data once the CR is gone, so a record of 16 bytes must be 43
        // long.
        if (line.size() != 11 + 2 * length) {
            content.wellFormed = false;
            continue;
        }
        unsigned sum = 0;
        for (std::size_t at = 1; at < line.size(); at += 2) {
            sum += hexByte(line, at);
        }
        // The checksum byte is part of the sum, which must end in a zero byte: 00 00 00 01 FF adds
        // up to 0x100.
        content.wellFormed = content.wellFormed && (sum & 0xFF) == 0;
        if (type == 0x01) {
            ++content.endRecords;
            continue;
        }
        std::vector<std::uint8_t>& data = content.dataByType[static_cast<int>(type)];
        // Each record type counts its addresses from 0: after one record of 16 bytes the next must
        // start at 0x0010.
        content.wellFormed = content.wellFormed && address == data.size();
        for (unsigned i = 0; i < length; ++i) {
            data.push_back(static_cast<std::uint8_t>(hexByte(line, 9 + 2 * i)));
        }
        ++content.records;
    }
    return content;
}

} // namespace zelvano::test
