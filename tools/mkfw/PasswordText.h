#pragma once

#include "Outcome.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::mkfw {

// UTF-8 to UTF-16; nullopt for malformed text (bad sequences, overlong forms, surrogates).
[[nodiscard]] std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// The password is the first line of the stream (CR LF or LF), in UTF-8. An empty password is refused:
// a file locked with it would open for anyone.
[[nodiscard]] Outcome readPasswordLine(std::istream& stream, std::u16string& password);

} // namespace zelvano::mkfw
