#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvano::cli {

// text as a JSON string literal, quotes included. Texts from the drive may hold any byte, so
// control characters are escaped; other bytes pass as they are (the tool's texts are UTF-8).
[[nodiscard]] std::string jsonString(std::string_view text);
// The same, but null for an empty text (a value that is not known).
[[nodiscard]] std::string jsonStringOrNull(std::string_view text);

// "0x1B".
[[nodiscard]] std::string hexByte(std::uint8_t value);

// What the update and the check say when the unlock section fails (the window shows no box then).
inline constexpr const char* kUnlockSectionDamaged = "Freischaltblock beschädigt";

} // namespace zelvano::cli
