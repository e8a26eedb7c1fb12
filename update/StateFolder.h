#pragma once

#include <filesystem>
#include <optional>

namespace zelvano {

// The folder "zelvano" in the user's state location, where what must outlive a program run is
// kept: on Linux $XDG_STATE_HOME (or ~/.local/state), on Windows %LOCALAPPDATA%. None when the
// environment names no such place.
[[nodiscard]] std::optional<std::filesystem::path> userStateFolder();

} // namespace zelvano
