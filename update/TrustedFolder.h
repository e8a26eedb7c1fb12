#pragma once

#include <filesystem>
#include <string>

namespace zelvano {

// Whether what lies in folder can only have been put there by the user running this program:
// reached from the home folder down (from the root when it lies elsewhere) without following a
// link, every folder on the way owned by this user or root and writable by no one else (a folder of
// root's that only lets each user remove their own entries, like /tmp, may lie on the way), and
// folder itself owned by this user. create: missing folders on the way are made, for this user
// alone. Windows: folder is made if need be and trusted (access there lives in the folders' ACLs).
struct FolderTrust {
    // Empty when folder can be trusted; otherwise why not and what to do, in German.
    std::string why;
    // The folder on the way that fails (folder itself, or one above it).
    std::filesystem::path failing;

    [[nodiscard]] bool trusted() const { return why.empty(); }
    // "FAILING: why", or why alone when the failing folder is folder itself (named already).
    [[nodiscard]] std::string textBelow(const std::filesystem::path& folder) const;
    // "FAILING: why".
    [[nodiscard]] std::string text() const;
};

[[nodiscard]] FolderTrust trustFolder(const std::filesystem::path& folder, bool create);

} // namespace zelvano
