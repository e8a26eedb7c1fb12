#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvano {

// The process id a serial device's lock file names, in every form programs write: ASCII digits
// after any blanks, on their own ("%10d\n", a bare number) or with text after a blank or a line
// end ("%10d NAME USER\n", the id, the program and the host on lines of their own), or the four
// bytes of a binary int in the machine's order that older programs write (when they are not text).
// None for anything else,
// and for an id of 0 or one beyond what a process id can be.
[[nodiscard]] std::optional<std::int32_t> lockFileOwner(std::string_view text);

} // namespace zelvano
