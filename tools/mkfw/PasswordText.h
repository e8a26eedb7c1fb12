#pragma once

#include "Outcome.h"
#include "link/Cancellation.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::mkfw {

// UTF-8 to UTF-16; nullopt for malformed text (bad sequences, overlong forms, surrogates).
[[nodiscard]] std::optional<std::u16string> utf16FromUtf8(std::string_view text);

// No more of a password input is read than this: its first line must end within it.
inline constexpr std::size_t kPasswordInputBytes = 4096;

// The password is the first line (CR LF or LF), in UTF-8; a leading byte-order mark is dropped. An
// empty line is the empty password, which is a valid one; only input without any line is refused,
// and a first line that does not end within kPasswordInputBytes.
[[nodiscard]] Outcome passwordFromLine(std::string line, std::u16string& password);
[[nodiscard]] Outcome readPasswordLine(std::istream& stream, std::u16string& password);
// The first line of the bytes read from a password input of that name ("Die Passwortdatei X"),
// complete: the input ended after them or they are kPasswordInputBytes + 1 long. Bytes that begin
// with a UTF-16 byte-order mark (either order) are read as UTF-16.
[[nodiscard]] Outcome passwordFromInput(std::string bytes, const std::string& name, std::u16string& password);

// The first line of a file, with the system's reason when the file cannot be read. It must be a
// regular file, a pipe or a terminal; at most kPasswordInputBytes + 1 bytes are read, and a pipe
// no program writes to is given up at once. A stop request ends the wait (the outcome is a
// failure then). A file others may read is taken, with a warning line for warnings.
[[nodiscard]] Outcome readPasswordFile(const std::filesystem::path& path, std::u16string& password,
                                       const CancelToken& stop, std::ostream& warnings);

} // namespace zelvano::mkfw
