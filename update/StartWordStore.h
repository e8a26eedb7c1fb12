#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// Whether the words are a whole jump (judgeStartWords): only such words are kept and written back.
[[nodiscard]] bool holdsAJump(const StartWords& words);

// The copies kept for one bootloader.
struct KeptStartWords {
    // Each distinct set of words read through this bootloader, intact.
    std::vector<StartWords> copies;
    // "FILE: why" (in German) for every copy that cannot be trusted (damaged, erased, of another form,
    // another user's, writable by others); "FOLDER: why; what to do" alone when the folder cannot be.
    std::vector<std::string> refused;
};

// Start words kept across program runs in a folder of their own, one small file per bootloader
// and set of words (the form is described in docs/firmware-update.md): drives with the same bootloader but
// other words each keep theirs, and no copy is ever replaced by other words. Every file is written
// whole or not at all, so a program killed while it writes, or writers at the same time, never
// leave a part of one. Only a folder that no one but this user can have written is trusted
// (trustFolder), and in it only copies of this user's that no one else may write: a check value
// proves that a copy is whole, not who wrote it.
class StartWordStore {
public:
    explicit StartWordStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // Empty when the copy is kept, otherwise why not (words that are no jump are never kept).
    [[nodiscard]] std::string keep(const BootloaderIdentity& identity, const StartWords& words) const;
    [[nodiscard]] KeptStartWords find(const BootloaderIdentity& identity) const;
    // Empty when a copy could be kept now (the folder is made if need be, for this user alone),
    // otherwise the reason.
    [[nodiscard]] std::string checkWritable() const;

    [[nodiscard]] const std::filesystem::path& folder() const { return m_folder; }

    // The size of every copy's file (kStartWordFileBytes).
    static constexpr std::size_t kFileBytes = 45;

private:
    std::filesystem::path m_folder;
};

} // namespace zelvano
