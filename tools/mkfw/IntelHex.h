#pragma once

#include "Outcome.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvano::mkfw {

// Reads Intel HEX text into image: data records (type 00) with addresses as byte offsets into the
// image, ended by an end-of-file record (type 01). Bytes no record lists keep their value. Refuses
// bad syntax or checksums, other record types, data outside the image, bytes given twice, and text
// after the end record.
[[nodiscard]] Outcome readIntelHex(std::string_view text, std::span<std::uint8_t> image);

} // namespace zelvano::mkfw
