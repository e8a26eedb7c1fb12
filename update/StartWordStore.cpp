#include "update/StartWordStore.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace zelvano {
namespace {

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
    const std::size_t at = digits.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<StartWords> parseWords(const std::string& text)
{
    StartWords words{};
    if (text.size() != 2 * words.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        words[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return words;
}

// A name of its own for every write, in this process and beside others: two drives with the same
// bootloader keep their copies at the same time, and neither may rename the other's half-written file.
std::filesystem::path partialFor(const std::filesystem::path& file)
{
    static std::atomic<unsigned> writes{0};
    std::filesystem::path partial = file;
    partial += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    return partial;
}

} // namespace

// The name carries only hex digits of the device's bytes, so no reply can steer the path.
std::filesystem::path StartWordStore::fileFor(const BootloaderIdentity& identity) const
{
    const std::uint8_t size[2] = {static_cast<std::uint8_t>(identity.applicationWords & 0xFF),
                                  static_cast<std::uint8_t>(identity.applicationWords >> 8)};
    return m_folder / ("start-words-" + hexText(identity.versionBytes.data(), identity.versionBytes.size()) +
                       "-" + hexText(size, sizeof size) + ".txt");
}

bool StartWordStore::keep(const BootloaderIdentity& identity, const StartWords& words) const
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) {
        return false;
    }
    const std::filesystem::path file = fileFor(identity);
    const std::filesystem::path partial = partialFor(file);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << hexText(words.data(), words.size()) << '\n';
        out.flush();
        if (!out) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

std::optional<StartWords> StartWordStore::find(const BootloaderIdentity& identity) const
{
    std::ifstream in(fileFor(identity), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return parseWords(line);
}

} // namespace zelvano
