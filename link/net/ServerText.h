#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace zelvano::net {

// The printable text among bytes a server sent instead of serving the line ("Port already in
// use"), trimmed and cut to a line's length.
[[nodiscard]] std::string plainText(const std::deque<std::uint8_t>& bytes);

} // namespace zelvano::net
