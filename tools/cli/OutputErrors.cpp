/*
 * Explains in one message why an output file or folder cannot be used. The functions return the
 * text instead of printing it, and both rely on errno, so writeFailure belongs directly after the
 * failed call.
 */
#include "OutputErrors.h"

#include "DeviceFileNames.h"

#include "update/UserFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelvano::cli {

std::string writeFailure(const std::string& name)
{
    // Saved first, because building the string may change errno.
    const int reason = errno;
    return name + " kann nicht geschrieben werden: " +
           (reason != 0 ? std::strerror(reason) : "Schreiben fehlgeschlagen");
}

std::string prepareFolder(const std::string& folder)
{
#if defined(_WIN32)
    if (std::string reserved = reservedFolderReason(folder); !reserved.empty()) {
        return reserved;
    }
#endif
    const std::filesystem::path path = std::filesystem::u8path(folder);
    std::error_code error;
    // The error_code form reports failures without throwing, and a folder that already exists is
    // no error.
    std::filesystem::create_directories(path, error);
    if (error) {
        return "Der Ordner " + folder + " kann nicht angelegt werden: " + error.message();
    }
    if (!std::filesystem::is_directory(path, error)) {
        return "Der Ordner " + folder + " kann nicht angelegt werden: es ist eine Datei";
    }
    // Cleared so that an older failure is not given as the reason.
    errno = 0;
    if (!isWritableFolder(path)) {
        const int reason = errno;
        return "In den Ordner " + folder + " kann nicht geschrieben werden: " +
               (reason != 0 ? std::strerror(reason) : "keine Datei kann dort angelegt werden");
    }
    return {};
}

} // namespace zelvano::cli
