#include "update/StartWordText.h"

#include "update/Crc16.h"

#include <cstdio>

namespace zelvano {
namespace {

// "ZSW1 VVVVVVVVVVVV SSSS WWWWWWWWWWWWWWWW CCCC\n": form and version, the bootloader's version
// bytes, its application size (low byte first), the four words as read, and the CRC-16/XMODEM of
// the 16 bytes before it. Only hex digits come from the drive, so no reply can steer a path.
constexpr std::string_view kFormTag = "ZSW1";
constexpr std::string_view kNamePrefix = "start-words-";
constexpr std::string_view kNameSuffix = ".txt";
constexpr std::size_t kSizeBytes = 2;

std::string hexText(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

int hexDigit(char c)
{
    const std::string_view digits = "0123456789ABCDEF";
    const std::size_t at = digits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Upper-case hex digits only, two for each byte of out.
bool parseHex(std::string_view text, std::uint8_t* out, std::size_t count)
{
    if (text.size() != 2 * count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

std::array<std::uint8_t, kSizeBytes> sizeBytes(const BootloaderIdentity& identity)
{
    return {static_cast<std::uint8_t>(identity.applicationWords & 0xFF),
            static_cast<std::uint8_t>(identity.applicationWords >> 8)};
}

std::string identityText(const BootloaderIdentity& identity)
{
    const auto size = sizeBytes(identity);
    return hexText(identity.versionBytes.data(), identity.versionBytes.size()) + "-" +
           hexText(size.data(), size.size());
}

std::uint16_t checkValue(const BootloaderIdentity& identity, const StartWords& words)
{
    Crc16 crc;
    crc.update(identity.versionBytes.data(), identity.versionBytes.size());
    const auto size = sizeBytes(identity);
    crc.update(size.data(), size.size());
    crc.update(words.data(), words.size());
    return crc.value();
}

} // namespace

std::string startWordFileText(const BootloaderIdentity& identity, const StartWords& words)
{
    const auto size = sizeBytes(identity);
    const std::uint16_t check = checkValue(identity, words);
    const std::uint8_t checkBytes[2] = {static_cast<std::uint8_t>(check >> 8),
                                        static_cast<std::uint8_t>(check)};
    return std::string(kFormTag) + " " + hexText(identity.versionBytes.data(), identity.versionBytes.size()) +
           " " + hexText(size.data(), size.size()) + " " + hexText(words.data(), words.size()) + " " +
           hexText(checkBytes, sizeof checkBytes) + "\n";
}

std::string startWordFileName(const BootloaderIdentity& identity, const StartWords& words)
{
    return std::string(kNamePrefix) + identityText(identity) + "-" + hexText(words.data(), words.size()) +
           std::string(kNameSuffix);
}

std::optional<StartWords> parseStartWordFile(std::string_view text, const BootloaderIdentity& identity,
                                             std::string& why)
{
    const std::string_view line = text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0));
    if (text.size() != kStartWordFileBytes || !text.ends_with('\n') || !line.starts_with(kFormTag) ||
        line[kFormTag.size()] != ' ') {
        why = "nicht in der Form " + std::string(kFormTag);
        return std::nullopt;
    }
    BootloaderIdentity found;
    std::array<std::uint8_t, kSizeBytes> size{};
    StartWords words{};
    std::array<std::uint8_t, 2> check{};
    std::size_t at = kFormTag.size() + 1;
    const auto field = [&](std::uint8_t* out, std::size_t count) {
        const bool parsed = parseHex(line.substr(at, 2 * count), out, count) &&
                            (at + 2 * count == line.size() || line[at + 2 * count] == ' ');
        at += 2 * count + 1;
        return parsed;
    };
    if (!field(found.versionBytes.data(), found.versionBytes.size()) || !field(size.data(), size.size()) ||
        !field(words.data(), words.size()) || !field(check.data(), check.size())) {
        why = "beschädigt";
        return std::nullopt;
    }
    found.applicationWords = static_cast<std::uint16_t>(size[0] | size[1] << 8);
    if (checkValue(found, words) != static_cast<std::uint16_t>(check[0] << 8 | check[1])) {
        why = "der Prüfwert stimmt nicht";
        return std::nullopt;
    }
    if (!(found == identity)) {
        why = "für einen anderen Bootloader gespeichert";
        return std::nullopt;
    }
    return words;
}

bool isStartWordFileName(std::string_view name, const BootloaderIdentity& identity)
{
    return name.starts_with(std::string(kNamePrefix) + identityText(identity)) && name.ends_with(kNameSuffix);
}

static_assert(kStartWordFileBytes == StartWordStore::kFileBytes);

} // namespace zelvano
