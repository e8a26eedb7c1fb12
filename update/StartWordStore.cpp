#include "update/StartWordStore.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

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

// Windows refuses for a moment to replace or to open a file that another thread or program has
// open; such a collision clears within milliseconds, so it is tried again for a while. Elsewhere a
// failure is final at once.
#if defined(_WIN32)
constexpr int kAttempts = 200;
#else
constexpr int kAttempts = 1;
#endif

template <typename Attempt> bool tryRepeatedly(Attempt attempt)
{
    for (int left = kAttempts; left > 0; --left) {
        if (attempt()) {
            return true;
        }
        if (left > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return false;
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
    const bool renamed = tryRepeatedly([&] {
        std::filesystem::rename(partial, file, error);
        return !error;
    });
    if (!renamed) {
        std::filesystem::remove(partial, error);
    }
    return renamed;
}

std::optional<StartWords> StartWordStore::find(const BootloaderIdentity& identity) const
{
    const std::filesystem::path file = fileFor(identity);
    std::string line;
    const bool read = tryRepeatedly([&] {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            return true;
        }
        std::ifstream in(file, std::ios::binary);
        return static_cast<bool>(in) && static_cast<bool>(std::getline(in, line));
    });
    if (!read || line.empty()) {
        return std::nullopt;
    }
    return parseWords(line);
}

} // namespace zelvano
