#pragma once

#include "TestBytes.h"

namespace zelvano::test {

// A deliberately plain Rijndael written from the cipher's definition, byte by byte and with no
// tables shared with the product: an independent oracle for the block and key sizes that no
// library offers (24- and 32-byte blocks).
[[nodiscard]] Bytes referenceRijndaelEncrypt(const Bytes& key, const Bytes& block);

} // namespace zelvano::test
