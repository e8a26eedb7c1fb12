#pragma once

#include <cstddef>

namespace zelvano {

// Overwrites memory with zeros in a way the compiler may not drop as a dead store: for key material
// and plaintexts that must not outlive their use.
inline void secureWipe(void* memory, std::size_t size)
{
    auto* bytes = static_cast<volatile unsigned char*>(memory);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

} // namespace zelvano
