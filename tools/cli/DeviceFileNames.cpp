#include "DeviceFileNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace zelvano::cli {
namespace {

constexpr std::array<std::string_view, 4> kPlainNames = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedNames = {"COM", "LPT"};

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

} // namespace

bool isReservedDeviceName(std::string_view name)
{
    // Windows drops an extension and trailing spaces and dots before it compares.
    std::string stem = upper(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    if (std::find(kPlainNames.begin(), kPlainNames.end(), stem) != kPlainNames.end()) {
        return true;
    }
    constexpr std::size_t kNumberedLength = 4;
    return stem.size() == kNumberedLength &&
           std::find(kNumberedNames.begin(), kNumberedNames.end(), stem.substr(0, 3)) !=
               kNumberedNames.end() &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::optional<std::string> reservedPartOf(const std::string& utf8Path)
{
    const std::filesystem::path path = std::filesystem::u8path(utf8Path);
    for (const std::filesystem::path& part : path.relative_path()) {
        const std::u8string text = part.u8string();
        std::string name(text.begin(), text.end());
        if (isReservedDeviceName(name)) {
            return name;
        }
    }
    return std::nullopt;
}

std::string reservedFolderReason(const std::string& utf8Path)
{
    const std::optional<std::string> part = reservedPartOf(utf8Path);
    if (!part) {
        return {};
    }
    return "Der Ordner " + utf8Path + " kann nicht angelegt werden: \"" + *part +
           "\" ist unter Windows der Name eines Geräts (CON, PRN, AUX, NUL, COM1 bis COM9, LPT1 bis LPT9) "
           "und kein Ordnername";
}

} // namespace zelvano::cli
