#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelvano {

// Reads one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The per-user folders of a program whose own folder cannot be written, each ending in the
// program's subfolder "zelvano": data for the files the user keeps (firmware), state for what the
// program leaves behind (the HEX dumps). Empty when the environment names no base to build on.
struct UserFolders {
    std::filesystem::path data;
    std::filesystem::path state;
};

// POSIX: the XDG base directories (XDG_DATA_HOME, XDG_STATE_HOME; unset, empty or relative values
// fall back to ~/.local/share and ~/.local/state). Windows: the local application data folder for
// both (LOCALAPPDATA, else USERPROFILE\AppData\Local).
[[nodiscard]] UserFolders userFolders(const EnvironmentLookup& environment);
// The same from this process's environment; on Windows the known folder of local application
// data first, and the wide environment after it, both read in UTF-16.
[[nodiscard]] UserFolders userFolders();
// Where what must outlive a program run is kept (the drive's start words); none when the
// environment names no base for it.
[[nodiscard]] std::optional<std::filesystem::path> userStateFolder();

// Whether this process may create files in folder.
[[nodiscard]] bool isWritableFolder(const std::filesystem::path& folder);

} // namespace zelvano
