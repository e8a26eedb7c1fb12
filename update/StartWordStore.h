#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace zelvano {

// What tells one bootloader from another: the bytes of its info reply ahead of the application
// size, where it reports its version, and the application size itself.
struct BootloaderIdentity {
    static constexpr std::size_t kVersionBytes = 6;
    std::array<std::uint8_t, kVersionBytes> versionBytes{};
    std::uint16_t applicationWords = 0;

    friend bool operator==(const BootloaderIdentity&, const BootloaderIdentity&) = default;
};

// The drive's first four program words, its jump into the bootloader.
using StartWords = std::array<std::uint8_t, 8>;

// Start words kept across program runs, one small file per bootloader identity in a folder of
// their own. A file is written beside its final name and then renamed, so a program killed while
// it writes leaves the old copy or the new one, never a part of either; writers at the same time
// (drives of one bootloader updated at once) each leave a whole copy.
class StartWordStore {
public:
    explicit StartWordStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // False when the copy cannot be written; the update goes on without it.
    bool keep(const BootloaderIdentity& identity, const StartWords& words) const;
    // The copy kept for this identity; none when there is none or it is damaged.
    [[nodiscard]] std::optional<StartWords> find(const BootloaderIdentity& identity) const;

private:
    [[nodiscard]] std::filesystem::path fileFor(const BootloaderIdentity& identity) const;

    std::filesystem::path m_folder;
};

} // namespace zelvano
