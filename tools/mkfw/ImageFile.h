#pragma once

#include "Outcome.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace zelvano::mkfw {

// Fills image from a file: Intel HEX when its name ends in ".hex" (any case), bytes it does not
// list left at 0xFF; otherwise raw bytes, exactly image.size() of them.
[[nodiscard]] Outcome loadImageFile(const std::filesystem::path& path, std::span<std::uint8_t> image);

// The whole file as bytes, or a failure naming it; a file of more than 1 MiB (no image is near it)
// is refused unread.
[[nodiscard]] Outcome readWholeFile(const std::filesystem::path& path, std::string& contents);

} // namespace zelvano::mkfw
