#include "UpdateResult.h"

#include "TextFormat.h"
#include "update/SystemFolders.h"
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
        environment.programFolder, keepsFilesBeside(environment.programFolder), userFolders());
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
    // Asked only after the update's own read-only open failed, for the system's reason. Opened for
    // reading and writing because that, unlike a plain read, never waits for a writer on a FIFO
    // chosen by mistake (Linux opens a FIFO for both at once).
    errno = 0;
    const std::fstream opened(file, std::ios::in | std::ios::out | std::ios::binary);
    const int reason = errno;
    if (opened.is_open()) {
        return {};
    }
    return "  " + path + ": " + std::strerror(reason);
}

ExitCode exitCodeForUpdate(const Outcome& outcome, const ConsoleHost& host, const std::string& path,
                           std::ostream& err)
{
    if (outcome.failedWith(FailureKind::FileNotFound)) {
        if (const std::string why = whyFileDoesNotOpen(path); !why.empty()) {
            err << why << '\n';
        }
    }
    if (outcome.failedWith(FailureKind::FileRefused)) {
        err << failureText(FailureKind::FileRefused) << '\n';
    }
    if (outcome.end() == Outcome::End::Cancelled && host.passwordMissing()) {
        return ExitCode::Password;
    }
    if (outcome.failedWith(FailureKind::StartWordsNotKept)) {
        err << kWithoutStartWordCopyHint << '\n';
    }
    return exitCodeFor(outcome);
}

ExitCode withLostDumps(ExitCode code, bool lostADump)
{
    return code == ExitCode::Success && lostADump ? ExitCode::OutputLost : code;
}

} // namespace zelvano::cli
