#pragma once

#include <filesystem>

namespace zelvano {

// The folder of the running executable, ending with a path separator, so that a file name can be
// appended directly. Empty when the system cannot tell.
[[nodiscard]] std::filesystem::path programFolder();

} // namespace zelvano
