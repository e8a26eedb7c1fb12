#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvano::cli {

// text as a JSON string literal, quotes included, control characters escaped. The tool's texts are
// UTF-8 and pass as they are; a byte that is no part of UTF-8 (a path or a drive's text inside a
// longer one) is taken as the Latin-1 character it stands for, so every document parses.
[[nodiscard]] std::string jsonString(std::string_view text);
// A text the drive sent, byte by byte in Latin-1, as a JSON string literal.
[[nodiscard]] std::string jsonDriveText(std::string_view text);
// The same, but null for an empty text.
[[nodiscard]] std::string jsonDriveTextOrNull(std::string_view text);
// The same, but null for an empty text (a value that is not known).
[[nodiscard]] std::string jsonStringOrNull(std::string_view text);

// texts as a JSON array of string literals: ["a", "b"].
[[nodiscard]] std::string jsonStrings(const std::vector<std::string>& texts);

// Text for a plain-text output, always on the line it is put on and never a command to the terminal:
// a drive's bytes each as the Latin-1 character it stands for; a text of the system's or the tool's
// own (a path, a serial number, a box text) as the UTF-8 it is. Control characters (C0, DEL, C1),
// bytes that are no part of UTF-8 and the backslash are written "\x0A", "\x1B", "\x5C".
[[nodiscard]] std::string plainDriveText(std::string_view text);
[[nodiscard]] std::string plainText(std::string_view text);

// One field of a CSV row: as it is, or in double quotes (those inside doubled) when it holds a
// comma, a quote or a line end, as CSV readers expect.
[[nodiscard]] std::string csvField(std::string_view text);

// "0x1B".
[[nodiscard]] std::string hexByte(std::uint8_t value);

// What the command line adds when it refuses to update without a copy of the start words.
inline constexpr const char* kWithoutStartWordCopyHint =
    "  --no-keep-start-words aktualisiert trotzdem, ohne eine Kopie der Startwörter";

} // namespace zelvano::cli
