#pragma once

#include "link/Cancellation.h"

#include <optional>
#include <string>

namespace zelvano::tools {

// Reads one line (without its end) from a file descriptor, byte by byte so nothing beyond it is
// taken, and gives up as soon as stop is cancelled. Nothing at the end of the input without a byte
// read, on an error, or when stopped.
[[nodiscard]] std::optional<std::string> readLineUnlessStopped(int fd, const CancelToken& stop);

} // namespace zelvano::tools
