// The password input on arbitrary bytes, against a model of its rules: the first line (LF or
// CR LF, a leading byte-order mark dropped), in UTF-8 (the well-formed sequences of the Unicode
// standard's table), ending within 4 KiB; nothing behind the line is taken from the stream.
// Input: the bytes of the input.

#include "support/FuzzCheck.h"
#include "tools/mkfw/PasswordText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace zelvano::fuzz {
namespace {

struct Range {
    unsigned char low;
    unsigned char high;
};

// The second byte's range after each lead byte; the bytes after it are 80-BF.
std::optional<Range> secondByteAfter(unsigned char lead, int& length)
{
    length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    switch (lead) {
    case 0xE0:
        return Range{0xA0, 0xBF};
    case 0xED:
        return Range{0x80, 0x9F};
    case 0xF0:
        return Range{0x90, 0xBF};
    case 0xF4:
        return Range{0x80, 0x8F};
    default:
        return length > 1 ? std::optional(Range{0x80, 0xBF}) : std::nullopt;
    }
}

std::optional<std::u16string> modelUtf16(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        const std::optional<Range> second = secondByteAfter(lead, length);
        if (length == 0 || text.size() - i < static_cast<std::size_t>(length)) {
            return std::nullopt;
        }
        char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            const Range range = k == 1 ? *second : Range{0x80, 0xBF};
            if (next < range.low || next > range.high) {
                return std::nullopt;
            }
            point = point << 6 | (next & 0x3F);
        }
        if (point >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(point);
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Text that begins with a UTF-16 byte-order mark: its units after the mark up to the first line end,
// which must come within the bound unless the bytes end first; surrogates in pairs.
std::optional<std::u16string> modelUtf16Line(std::string_view bytes)
{
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    std::u16string line;
    bool ended = false;
    for (std::size_t at = 2; at + 1 < bytes.size() && !ended; at += 2) {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        const auto unit = static_cast<char16_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
        ended = unit == u'\n';
        if (!ended) {
            line += unit;
        }
    }
    if (!ended && bytes.size() > mkfw::kPasswordInputBytes) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == u'\r') {
        line.pop_back();
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool high = line[i] >= 0xD800 && line[i] <= 0xDBFF;
        const bool low = line[i] >= 0xDC00 && line[i] <= 0xDFFF;
        if (high && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            return std::nullopt;
        }
    }
    return line;
}

bool startsWithUtf16Mark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The password the rules give for the whole input; none when it is refused.
std::optional<std::u16string> modelPassword(std::string_view input)
{
    if (startsWithUtf16Mark(input)) {
        return modelUtf16Line(input);
    }
    const std::size_t lineEnd = input.find('\n');
    const std::size_t lineBytes = lineEnd == std::string_view::npos ? input.size() : lineEnd;
    if (input.empty() || lineBytes > mkfw::kPasswordInputBytes) {
        return std::nullopt;
    }
    std::string_view line = input.substr(0, lineBytes);
    if (line.starts_with("\xEF\xBB\xBF")) {
        line.remove_prefix(3);
    }
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return modelUtf16(line);
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The stream is read byte by byte up to its first line-end byte, within the bound.
    const std::size_t firstLineEnd = input.find('\n');
    const std::string readBytes =
        input.substr(0, std::min(firstLineEnd == std::string::npos ? input.size() : firstLineEnd + 1,
                                 mkfw::kPasswordInputBytes + 1));
    const std::optional<std::u16string> expected = fuzz::modelPassword(
        fuzz::startsWithUtf16Mark(input) ? std::string_view(readBytes) : std::string_view(input));

    std::istringstream stream(input);
    std::u16string password;
    const mkfw::Outcome read = mkfw::readPasswordLine(stream, password);
    fuzz::check(read.ok == expected.has_value(), "password line verdict");
    fuzz::check(!expected || password == *expected, "password line value");
    fuzz::check(read.ok || !read.message.empty(), "a refusal says why");
    // A line that ended leaves the stream right behind its line end.
    const std::size_t lineEnd = input.find('\n');
    if (read.ok && lineEnd != std::string::npos) {
        const int next = stream.get();
        fuzz::check(lineEnd + 1 == input.size() ? next == std::char_traits<char>::eof()
                                                : next == static_cast<unsigned char>(input[lineEnd + 1]),
                    "nothing behind the line is taken");
    }

    // A file's bytes are at most one more than the bound; the same rules, the file named.
    const std::string fileBytes = input.substr(0, mkfw::kPasswordInputBytes + 1);
    std::u16string fromFile;
    const mkfw::Outcome file = mkfw::passwordFromInput(fileBytes, "Die Passwortdatei f", fromFile);
    const std::optional<std::u16string> expectedFromFile = fuzz::modelPassword(fileBytes);
    fuzz::check(file.ok == expectedFromFile.has_value(), "password file verdict");
    fuzz::check(!expectedFromFile || fromFile == *expectedFromFile, "password file value");
    fuzz::check(file.ok || file.message.starts_with("Die Passwortdatei f") ||
                    file.message.starts_with("Das Passwort"),
                "a file's refusal names it or the password");
    return 0;
}
