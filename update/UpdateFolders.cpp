#include "update/UpdateFolders.h"

#include "update/ProgramFolder.h"
#include "update/SystemFolders.h"
#include "update/UserFolders.h"

#include <system_error>

namespace zelvano {

UpdateFolders UpdateFolders::forProgram(const std::filesystem::path& programFolder, bool keepsFilesBeside,
                                        const UserFolders& user)
{
    // The start words outlive the program run wherever the program lives.
    const std::optional<std::filesystem::path> stateFolder =
        user.state.empty() ? std::nullopt : std::optional(user.state);
    if (keepsFilesBeside || user.data.empty() || user.state.empty()) {
        return {programFolder / kFirmwareFolderName, programFolder, stateFolder};
    }
    UpdateFolders folders{user.data / kFirmwareFolderName, user.state, stateFolder};
    // A folder that cannot be made shows up later as an empty file dialog or a missing dump, as a
    // missing folder beside the program always has.
    std::error_code ignored;
    std::filesystem::create_directories(folders.firmwareFolder, ignored);
    std::filesystem::create_directories(folders.dumpFolder, ignored);
    return folders;
}

UpdateFolders UpdateFolders::forThisProgram()
{
    const std::filesystem::path folder = programFolder();
    return forProgram(folder, keepsFilesBeside(folder), userFolders());
}

std::filesystem::path installedDemoFirmwareFolder(const std::filesystem::path& programFolder)
{
    const std::filesystem::path folder =
        (programFolder / ".." / "share" / "zelvano" / kFirmwareFolderName).lexically_normal();
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored) ? folder : std::filesystem::path();
}

} // namespace zelvano
