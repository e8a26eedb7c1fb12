#include "TextFormat.h"

#include <array>
#include <cstdio>

namespace zelvano::cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;

} // namespace

std::string jsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < kFirstPrintable) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            quoted += escaped.data();
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string jsonStringOrNull(std::string_view text)
{
    return text.empty() ? "null" : jsonString(text);
}

std::string hexByte(std::uint8_t value)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", value);
    return text.data();
}

} // namespace zelvano::cli
