#pragma once

#include <filesystem>
#include <optional>

namespace zelvano {

struct UserFolders;

// The folder beside the program, or in the user's data folder, where the file dialog starts.
inline constexpr const char* kFirmwareFolderName = "firmware";

// What the update does when no copy of the drive's start words can be kept, before the drive is
// touched: a later run could then not finish an update cut off after the erase.
enum class WithoutStartWordCopy {
    Ask,    // a question before the update's warning (the window)
    Refuse, // the update ends before the drive is touched (the command line without --no-keep-start-words)
    GoOn,   // asked for in advance (--no-keep-start-words)
};

// Where the update looks and writes: the file dialog starts in firmwareFolder, the two HEX dumps
// go to dumpFolder. The drive's start words are kept in stateFolder across program runs (the
// user's state folder; none: only while the program runs).
struct UpdateFolders {
    std::filesystem::path firmwareFolder;
    std::filesystem::path dumpFolder;
    std::optional<std::filesystem::path> stateFolder;
    WithoutStartWordCopy withoutCopy = WithoutStartWordCopy::Ask;
    // Beside the program ("firmware" and the program's folder itself) when it keeps its files there
    // (keepsFilesBeside); otherwise the user's data folder's "firmware" and the user's state folder,
    // both created here.
    [[nodiscard]] static UpdateFolders forProgram(const std::filesystem::path& programFolder,
                                                  bool keepsFilesBeside, const UserFolders& user);
    // The same for the running program and the process's environment.
    [[nodiscard]] static UpdateFolders forThisProgram();
};

// The demo firmware of an installed program (share/zelvano/firmware beside the program's bin
// folder), or empty when there is none.
[[nodiscard]] std::filesystem::path installedDemoFirmwareFolder(const std::filesystem::path& programFolder);

} // namespace zelvano
