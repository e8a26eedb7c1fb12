// The Intel HEX reader of the firmware packer on arbitrary text, against a model of its rules.
// Input: a byte giving the image size (1 to 256 bytes), then the text.

#include "support/FuzzCheck.h"
#include "tools/mkfw/IntelHex.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvano::fuzz {
namespace {

// Gives the same text to the packer's reader and to a line-by-line model, then compares verdicts.
// The model decodes each line as a record, places its data in an image and stops at the first
// refusal, whose line number decides the message expected from the reader. Both images start
// filled with this value, so on success bytes that no record gives must match as well.
constexpr std::uint8_t kUnset = 0x5A;

struct ModelReading {
    // The line that was refused (counted from 1), 0 for a missing end record; nothing on success.
    std::optional<std::size_t> refusedLine;
    std::vector<std::uint8_t> image;
};

std::optional<std::vector<std::uint8_t>> recordBytes(std::string_view line)
{
    // Eleven characters are the colon and five bytes in hex: count, two address bytes, type and
    // checksum. An even length would leave half a byte.
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < line.size(); i += 2) {
        const std::string pair(line.substr(i, 2));
        // Checked first because std::stoul alone would take "+5" or stop early at "5g".
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    // The sum includes the checksum: in ":00000001FF", 01 + FF is 0x100, whose low byte is 0.
    if (bytes.size() != std::size_t{bytes[0]} + 5 || (sum & 0xFF) != 0) {
        return std::nullopt;
    }
    return bytes;
}

ModelReading modelRead(std::string_view text, std::size_t imageSize)
{
    ModelReading reading{std::nullopt, std::vector<std::uint8_t>(imageSize, kUnset)};
    // Kept apart from the image, since a record's data may equal the fill value.
    std::vector<bool> given(imageSize, false);
    bool ended = false;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t stop = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        // Blank lines are counted too, so the number is the line's place in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Once the end record is seen, any further line that is not blank is refused, even a
        // second end record.
        const auto bytes = ended ? std::nullopt : recordBytes(line);
        if (!bytes || ((*bytes)[3] != 0 && (*bytes)[3] != 1)) {
            reading.refusedLine = number;
            return reading;
        }
        if ((*bytes)[3] == 1) {
            ended = true;
            continue;
        }
        const std::size_t address = std::size_t{(*bytes)[1]} << 8 | (*bytes)[2];
        // A record must lie inside the image, even one without data.
        if (address + (*bytes)[0] > imageSize) {
            reading.refusedLine = number;
            return reading;
        }
        for (std::size_t i = 0; i < (*bytes)[0]; ++i) {
            // Giving an address twice is refused even if the value is the same.
            if (given[address + i]) {
                reading.refusedLine = number;
                return reading;
            }
            given[address + i] = true;
            reading.image[address + i] = (*bytes)[4 + i];
        }
    }
    if (!ended) {
        reading.refusedLine = 0;
    }
    return reading;
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    if (size < 1) {
        return 0;
    }
    // One is added so the image is never empty: 0 gives 1 byte, 255 gives 256.
    const std::size_t imageSize = std::size_t{data[0]} + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::uint8_t> image(imageSize, kUnset);
    const zelvano::mkfw::Outcome outcome = zelvano::mkfw::readIntelHex(text, image);
    const ModelReading model = modelRead(text, imageSize);
    check(outcome.ok == !model.refusedLine.has_value(), "readIntelHex verdict");
    if (outcome.ok) {
        check(image == model.image, "image as the records give it");
    } else if (*model.refusedLine > 0) {
        check(outcome.message.starts_with("line " + std::to_string(*model.refusedLine) + ":"),
              "refused line");
    } else {
        check(outcome.message == "no end-of-file record", "missing end record");
    }
    return 0;
}
