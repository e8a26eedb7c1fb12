#include "UpdateResult.h"

#include "TextFormat.h"
#include "update/UserFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zelvano::cli {

UpdateFolders updateFolders(const CliEnvironment& environment, const CliOptions& options)
{
    UpdateFolders folders = UpdateFolders::forProgram(
        environment.programFolder, isWritableFolder(environment.programFolder), userFolders());
    folders.stateFolder = environment.stateFolder;
    folders.withoutCopy =
        options.withoutStartWordCopy ? WithoutStartWordCopy::GoOn : WithoutStartWordCopy::Refuse;
    if (options.dumpFolder) {
        folders.dumpFolder = std::filesystem::u8path(*options.dumpFolder);
    }
    return folders;
}

std::string whyFileDoesNotOpen(const std::string& path)
{
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return "  " + path + " ist ein Ordner, keine Firmwaredatei";
    }
    // The file is opened for reading and writing, as the window does.
    errno = 0;
    const std::fstream opened(file, std::ios::in | std::ios::out | std::ios::binary);
    const int reason = errno;
    if (opened.is_open()) {
        return {};
    }
    return "  " + path + ": " + std::strerror(reason);
}

ExitCode exitCodeForUpdate(UpdateOutcome outcome, const ConsoleHost& host, const std::string& path,
                           std::ostream& err)
{
    if (outcome == UpdateOutcome::FileNotFound) {
        if (const std::string why = whyFileDoesNotOpen(path); !why.empty()) {
            err << why << '\n';
        }
    }
    if (outcome == UpdateOutcome::FileRefused) {
        err << kUnlockSectionDamaged << '\n';
    }
    if (outcome == UpdateOutcome::Cancelled && host.passwordMissing()) {
        return ExitCode::Password;
    }
    if (outcome == UpdateOutcome::StartWordsNotKept) {
        err << kWithoutStartWordCopyHint << '\n';
    }
    return exitCodeForOutcome(outcome);
}

ExitCode withLostDumps(ExitCode code, bool lostADump)
{
    return code == ExitCode::Success && lostADump ? ExitCode::OutputLost : code;
}

} // namespace zelvano::cli
