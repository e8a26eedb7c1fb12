#include "PasswordText.h"
#include "update/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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

// A file that begins with a UTF-16 byte-order mark (PowerShell 5.1's "> pw.txt"): its order.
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

// The first line of UTF-16 text after its byte-order mark; surrogates must come in pairs.
Outcome passwordFromUtf16(std::string bytes, bool littleEndian, std::u16string& password)
{
    constexpr std::size_t kMarkBytes = 2;
    std::u16string line;
    for (std::size_t at = kMarkBytes; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        const auto unit = static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
        if (unit == u'\n') {
            break;
        }
        line.push_back(unit);
    }
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!line.empty() && line.back() == u'\r') {
        line.pop_back();
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool high = line[i] >= 0xD800 && line[i] <= 0xDBFF;
        if (high && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF) {
            ++i;
        } else if (isSurrogate(line[i])) {
            std::fill(line.begin(), line.end(), u'\0');
            return Outcome::failure("Das Passwort ist kein gültiger UTF-16-Text");
        }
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
    std::string line;
    if (!std::getline(stream, line)) {
        return Outcome::failure("Kein Passwort angegeben (die erste Zeile der Passworteingabe wird gelesen)");
    }
    return passwordFromLine(std::move(line), password);
}

Outcome readPasswordFile(const std::filesystem::path& path, std::u16string& password)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return Outcome::failure("Die Passwortdatei " + pathText(path) + " ist ein Ordner, keine Datei");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int reason = errno;
        return Outcome::failure("Die Passwortdatei " + pathText(path) +
                                " kann nicht gelesen werden: " + std::strerror(reason));
    }
    std::string line;
    if (!std::getline(file, line)) {
        return Outcome::failure("Die Passwortdatei " + pathText(path) +
                                " ist leer (ihre erste Zeile ist das Passwort; eine leere Zeile ist das "
                                "leere Passwort)");
    }
    if (const std::optional<bool> littleEndian = utf16Order(line)) {
        // The first line ends at the first UTF-16 line feed, which getline cut in half (0A 00).
        std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        line += '\n';
        line += rest;
        std::fill(rest.begin(), rest.end(), '\0');
        return passwordFromUtf16(std::move(line), *littleEndian, password);
    }
    return passwordFromLine(std::move(line), password);
}

} // namespace zelvano::mkfw
