#include "PasswordText.h"
#include "update/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelvano::mkfw {
namespace {

struct SequenceForm {
    unsigned char leadMask;
    unsigned char leadValue;
    int continuationBytes;
    char32_t smallest;
};

// Lead byte patterns of 1- to 4-byte sequences and the smallest code point each may carry.
constexpr SequenceForm kForms[] = {
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

// Decodes one code point at text[pos], advancing pos; nullopt when malformed.
std::optional<char32_t> decodeCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    for (const auto& form : kForms) {
        if ((lead & form.leadMask) != form.leadValue) {
            continue;
        }
        if (text.size() - pos <= static_cast<std::size_t>(form.continuationBytes)) {
            return std::nullopt;
        }
        char32_t point = lead & static_cast<unsigned char>(~form.leadMask);
        for (int i = 1; i <= form.continuationBytes; ++i) {
            const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3F);
        }
        const bool valid = point >= form.smallest && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        pos += static_cast<std::size_t>(form.continuationBytes) + 1;
        return valid ? std::optional<char32_t>(point) : std::nullopt;
    }
    return std::nullopt;
}

// Input that begins with a UTF-16 byte-order mark (PowerShell 5.1's "> pw.txt"): its order.
std::optional<bool> utf16Order(std::string_view text)
{
    if (text.starts_with("\xFF\xFE")) {
        return true;
    }
    if (text.starts_with("\xFE\xFF")) {
        return false;
    }
    return std::nullopt;
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The first line of UTF-16 text after its byte-order mark, which must end within the bytes read
// unless the input ended; surrogates must come in pairs.
Outcome passwordFromUtf16(std::string bytes, bool littleEndian, const std::string& name,
                          std::u16string& password)
{
    constexpr std::size_t kMarkBytes = 2;
    std::u16string line;
    bool ended = false;
    for (std::size_t at = kMarkBytes; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const auto unit = static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
        if (unit == u'\n') {
            ended = true;
            break;
        }
        line.push_back(unit);
    }
    const bool tooLong = !ended && bytes.size() > kPasswordInputBytes;
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!line.empty() && line.back() == u'\r') {
        line.pop_back();
    }
    bool paired = true;
    for (std::size_t i = 0; i < line.size() && paired; ++i) {
        const bool high = line[i] >= 0xD800 && line[i] <= 0xDBFF;
        if (high && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
            ++i;
        } else {
            paired = !isSurrogate(line[i]);
        }
    }
    if (tooLong || !paired) {
        std::fill(line.begin(), line.end(), u'\0');
        return Outcome::failure(
            tooLong ? name + " ist zu lang: ihre erste Zeile (das Passwort) endet nicht in den ersten " +
                          std::to_string(kPasswordInputBytes) + " Bytes"
                    : std::string("Das Passwort ist kein gültiger UTF-16-Text"));
    }
    password = std::move(line);
    return {};
}

} // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view text)
{
    std::u16string result;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto point = decodeCodePoint(text, pos);
        if (!point) {
            return std::nullopt;
        }
        if (*point >= 0x10000) {
            const char32_t offset = *point - 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(*point));
        }
    }
    return result;
}

Outcome passwordFromLine(std::string line, std::u16string& password)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark)) {
        line.erase(0, kByteOrderMark.size());
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    auto decoded = utf16FromUtf8(line);
    std::fill(line.begin(), line.end(), '\0');
    if (!decoded) {
        return Outcome::failure("Das Passwort ist kein gültiger UTF-8-Text");
    }
    password = std::move(*decoded);
    return {};
}

Outcome readPasswordLine(std::istream& stream, std::u16string& password)
{
    std::string bytes;
    char c = 0;
    // Byte by byte, so that nothing behind the line is taken and no source can make the read grow.
    while (bytes.size() <= kPasswordInputBytes && stream.get(c)) {
        bytes += c;
        if (c == '\n') {
            break;
        }
    }
    if (bytes.empty()) {
        return Outcome::failure("Kein Passwort angegeben (die erste Zeile der Passworteingabe wird gelesen)");
    }
    return passwordFromInput(std::move(bytes), "Die Passworteingabe", password);
}

Outcome passwordFromInput(std::string bytes, const std::string& name, std::u16string& password)
{
    if (const std::optional<bool> littleEndian = utf16Order(bytes)) {
        return passwordFromUtf16(std::move(bytes), *littleEndian, name, password);
    }
    const std::size_t lineEnd = bytes.find('\n');
    const bool tooLong = lineEnd == std::string::npos && bytes.size() > kPasswordInputBytes;
    std::string line = tooLong ? std::string() : bytes.substr(0, lineEnd);
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (tooLong) {
        return Outcome::failure(name +
                                " ist zu lang: ihre erste Zeile (das Passwort) endet nicht in den ersten " +
                                std::to_string(kPasswordInputBytes) + " Bytes");
    }
    if (bytes.empty()) {
        return Outcome::failure(
            name + " ist leer (ihre erste Zeile ist das Passwort; eine leere Zeile ist das leere Passwort)");
    }
    return passwordFromLine(std::move(line), password);
}

} // namespace zelvano::mkfw
