#pragma once

#include <cstdint>

namespace zelvano::soak {

// The process's resident memory (VmRSS of /proc/self/status) in KiB; 0 if it cannot be read.
[[nodiscard]] std::uint64_t residentKiB();

} // namespace zelvano::soak
