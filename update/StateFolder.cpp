/*
 * Builds the path of the program's own folder in the user's state location from the environment
 * alone. It neither creates the folder nor looks for it, so a caller gets a path or nothing.
 */
#include "update/StateFolder.h"

#include <cstdlib>

namespace zelvano {
namespace {

constexpr const char* kFolderName = "zelvano";

// A relative or empty value names no place; the base directory rules say to ignore it.
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path = std::filesystem::u8path(value);
    return path.is_absolute() ? std::optional(path) : std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> userStateFolder()
{
#if defined(_WIN32)
    const std::optional<std::filesystem::path> base = absoluteFromEnvironment("LOCALAPPDATA");
#else
    // With XDG_STATE_HOME unset and HOME=/home/u the result is /home/u/.local/state/zelvano; with
    // XDG_STATE_HOME=/s it is /s/zelvano and HOME is not read.
    std::optional<std::filesystem::path> base = absoluteFromEnvironment("XDG_STATE_HOME");
    if (!base) {
        if (const std::optional<std::filesystem::path> home = absoluteFromEnvironment("HOME")) {
            base = *home / ".local" / "state";
        }
    }
#endif
    if (!base) {
        return std::nullopt;
    }
    return *base / kFolderName;
}

} // namespace zelvano
