#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvano::test {

using Bytes = std::vector<std::uint8_t>;

// "00112233..." to bytes; the digits come from test tables, so malformed text is a test bug.
[[nodiscard]] Bytes fromHex(std::string_view hex);
// Reproducible pseudo-random bytes.
[[nodiscard]] Bytes randomBytes(std::size_t count, std::uint32_t seed);

} // namespace zelvano::test
