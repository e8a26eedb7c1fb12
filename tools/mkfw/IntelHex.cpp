#include "IntelHex.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvano::mkfw {
namespace {

constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndRecord = 0x01;
constexpr std::size_t kRecordHeaderBytes = 4;

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// The bytes of one line after its colon; empty when a digit is bad or the count is odd.
std::vector<std::uint8_t> decodeHexDigits(std::string_view digits)
{
    std::vector<std::uint8_t> bytes;
    if (digits.size() % 2 != 0) {
        return bytes;
    }
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const auto high = hexDigit(digits[i]);
        const auto low = hexDigit(digits[i + 1]);
        if (!high || !low) {
            return {};
        }
        bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *low));
    }
    return bytes;
}

struct Record {
    std::uint8_t type = 0;
    std::size_t address = 0;
    std::vector<std::uint8_t> data;
};

std::optional<Record> parseRecord(std::string_view line)
{
    if (line.empty() || line.front() != ':') {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes = decodeHexDigits(line.substr(1));
    if (bytes.size() < kRecordHeaderBytes + 1 || bytes.size() != kRecordHeaderBytes + 1 + bytes[0]) {
        return std::nullopt;
    }
    unsigned sum = 0;
    for (const std::uint8_t byte : bytes) {
        sum += byte;
    }
    if (sum % 256 != 0) {
        return std::nullopt;
    }
    return Record{bytes[3], std::size_t{bytes[1]} * 256 + bytes[2],
                  std::vector<std::uint8_t>(bytes.begin() + kRecordHeaderBytes, bytes.end() - 1)};
}

// Copies a data record into the image; a failure text, or empty.
std::string applyDataRecord(const Record& record, std::span<std::uint8_t> image, std::vector<bool>& given)
{
    if (record.type != kDataRecord) {
        return "only data (00) and end-of-file (01) records are accepted";
    }
    if (record.address + record.data.size() > image.size()) {
        return "data beyond the end of the image";
    }
    for (std::size_t i = 0; i < record.data.size(); ++i) {
        if (given[record.address + i]) {
            return "address given twice";
        }
        given[record.address + i] = true;
        image[record.address + i] = record.data[i];
    }
    return {};
}

std::string lineError(std::size_t lineNumber, const std::string& what)
{
    return "line " + std::to_string(lineNumber) + ": " + what;
}

} // namespace

Outcome readIntelHex(std::string_view text, std::span<std::uint8_t> image)
{
    std::vector<bool> given(image.size(), false);
    bool ended = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (ended) {
            return Outcome::failure(lineError(lineNumber, "text after the end-of-file record"));
        }
        const auto record = parseRecord(line);
        if (!record) {
            return Outcome::failure(
                lineError(lineNumber, "not a valid Intel HEX record (syntax, length or checksum)"));
        }
        if (record->type == kEndRecord) {
            ended = true;
            continue;
        }
        if (const std::string fault = applyDataRecord(*record, image, given); !fault.empty()) {
            return Outcome::failure(lineError(lineNumber, fault));
        }
    }
    return ended ? Outcome{} : Outcome::failure("no end-of-file record");
}

} // namespace zelvano::mkfw
