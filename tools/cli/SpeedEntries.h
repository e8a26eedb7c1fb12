#pragma once

#include <array>
#include <string_view>

namespace zelvano::cli {

// The entries of the settings page's speed list, by index (the drive's speed value).
inline constexpr std::array<std::string_view, 2> kSpeedEntries = {"schnell", "langsam"};

} // namespace zelvano::cli
