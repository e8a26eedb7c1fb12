#pragma once

#include "Outcome.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::mkfw {

// UTF-8 to UTF-16; nullopt for malformed text (bad sequences, overlong forms, surrogates).
[[nodiscard]] std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// The password is the first line (CR LF or LF), in UTF-8; a leading byte-order mark is dropped. An
// empty line is the empty password, which is a valid one; only input without any line is refused.
[[nodiscard]] Outcome passwordFromLine(std::string line, std::u16string& password);
[[nodiscard]] Outcome readPasswordLine(std::istream& stream, std::u16string& password);
// The first line of a file, with the system's reason when the file cannot be read. A file that
// begins with a UTF-16 byte-order mark (either order) is read as UTF-16.
[[nodiscard]] Outcome readPasswordFile(const std::filesystem::path& path, std::u16string& password);

} // namespace zelvano::mkfw
