#pragma once

#include <filesystem>
#include <string>

namespace zelvano {

// A path as UTF-8 text, as the program keeps all text. path::string() would be the same on Linux,
// but on Windows it converts into the 8-bit code page and fails on names outside it.
[[nodiscard]] inline std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace zelvano
