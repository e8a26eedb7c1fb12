#pragma once

#include "Outcome.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zelvano::mkfw {

struct MkfwOptions {
    std::filesystem::path flashFile;
    std::filesystem::path eepromFile;
    std::optional<std::filesystem::path> spareFile;
    std::filesystem::path outputFile;
    // Without it the password is the first line of standard input.
    std::optional<std::filesystem::path> passwordFile;
    // Bytes 8-15 of the unlock block: random unless zero is asked for (reproducible files).
    bool zeroUnlockBytes = false;
    bool helpWanted = false;
    bool versionWanted = false;
};

[[nodiscard]] Outcome parseMkfwOptions(std::span<const std::string> arguments, MkfwOptions& options);

[[nodiscard]] std::string mkfwUsage();

} // namespace zelvano::mkfw
