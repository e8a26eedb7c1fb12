#pragma once

#include "update/StartWordStore.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano {

// The form of one kept copy of a drive's start words, as a file's text and name (the README
// describes it): a line of hex digits with the bootloader's identity, the words and their check
// value. Only hex digits come from the drive, so no reply can steer a path.
inline constexpr std::size_t kStartWordFileBytes = 45;

[[nodiscard]] std::string startWordFileText(const BootloaderIdentity& identity, const StartWords& words);
[[nodiscard]] std::string startWordFileName(const BootloaderIdentity& identity, const StartWords& words);
// Whether name is that of a copy for identity (whatever its words).
[[nodiscard]] bool isStartWordFileName(std::string_view name, const BootloaderIdentity& identity);
// The words of a copy's text for identity, or why it cannot be trusted (in German): only the very
// text startWordFileText gives for them is taken. Whether the words are a jump is the store's to judge.
[[nodiscard]] std::optional<StartWords>
parseStartWordFile(std::string_view text, const BootloaderIdentity& identity, std::string& why);

} // namespace zelvano
