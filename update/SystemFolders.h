#pragma once

#include <filesystem>

namespace zelvano {

// Whether a folder belongs to the system's installed software (Linux: under /usr, /opt, /bin,
// /sbin, /lib; Windows: under Program Files or the Windows folder). Nothing the program writes for
// its user goes there, even where the user could write it (root, an administrator).
[[nodiscard]] bool isSystemFolder(const std::filesystem::path& folder);

// Whether the program keeps its firmware folder and dumps beside itself: a folder it can write that
// is no system folder.
[[nodiscard]] bool keepsFilesBeside(const std::filesystem::path& programFolder);

} // namespace zelvano
