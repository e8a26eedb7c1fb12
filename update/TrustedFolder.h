#pragma once

#include <filesystem>
#include <string>

namespace zelvano {

// Whether what lies in folder can only have been put there by the user running this program:
// reached from the home folder down (from the root when it lies elsewhere) without following a
// link, every folder on the way owned by this user or root and writable by no one else (a folder of
// root's that only lets each user remove their own entries, like /tmp, may lie on the way), and
// folder itself owned by this user. Empty when it is so; otherwise the folder that fails, why, and
// what to do, in German. create: missing folders on the way are made, for this user alone.
// Windows: folder is made if need be and trusted (access there lives in the folders' ACLs).
[[nodiscard]] std::string trustFolder(const std::filesystem::path& folder, bool create);

} // namespace zelvano
