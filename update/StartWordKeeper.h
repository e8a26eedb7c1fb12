#pragma once

#include "update/StartWordStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zelvano {

// The drive's start words (its jump into the bootloader) wherever an update may need them again: the
// copy this program run read before it erased them, kept between updates, and the copies that earlier
// runs kept in the state folder. An update cut off between the erase and the rewrite of the words
// leaves them erased; only such a copy can then put the jump back.
class StartWordKeeper {
public:
    // Where copies outlive the program run for the next update; none: only while the program runs.
    void useFolder(std::optional<std::filesystem::path> stateFolder) { m_folder = std::move(stateFolder); }

    // Empty when a copy can be kept now, otherwise why not.
    [[nodiscard]] std::string whyNoCopy() const;
    // The state folder as the technician is told it.
    [[nodiscard]] std::string folderText() const;

    // Words read from the drive through this bootloader, remembered for this program run and kept in
    // the folder when they are a whole jump; empty when the folder took them, otherwise why not.
    [[nodiscard]] std::string keep(const StartWords& words, const BootloaderIdentity& identity);
    // The words to put back for this bootloader: those remembered, or the one copy in the folder.
    // None when there is no single copy; whyNot then says why, where there is more to say.
    [[nodiscard]] std::optional<StartWords> find(const BootloaderIdentity& identity,
                                                 std::string& whyNot) const;

    // The words this program run remembers for the bootloader; none otherwise.
    [[nodiscard]] std::optional<StartWords> remembered(const BootloaderIdentity& identity) const;
    void remember(const StartWords& words, const BootloaderIdentity& identity);

private:
    std::optional<std::filesystem::path> m_folder;
    std::optional<StartWords> m_remembered;
    BootloaderIdentity m_rememberedFor;
};

} // namespace zelvano
