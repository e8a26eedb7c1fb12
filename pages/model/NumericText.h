#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvano {

// How a numeric field reads its text: leading white space skipped, an optional "+" or "-", then
// decimal digits, as the standard long-integer parse does. The text is refused (no value) when
// anything is left over after the number (a letter, a second sign, a trailing blank, a lone sign)
// or the number leaves the signed 32-bit range. The empty text reads as 0.
[[nodiscard]] std::optional<std::int32_t> parseWholeNumber(std::string_view text);

} // namespace zelvano
