#include "OutputErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace zelvano::cli {

std::string writeFailure(const std::string& name)
{
    const int reason = errno;
    return name + " kann nicht geschrieben werden: " +
           (reason != 0 ? std::strerror(reason) : "Schreiben fehlgeschlagen");
}

std::string prepareFolder(const std::string& folder)
{
    const std::filesystem::path path = std::filesystem::u8path(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return "Der Ordner " + folder + " kann nicht angelegt werden: " + error.message();
    }
    if (!std::filesystem::is_directory(path, error)) {
        return "Der Ordner " + folder + " kann nicht angelegt werden: es ist eine Datei";
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        const int reason = errno;
        return "In den Ordner " + folder + " kann nicht geschrieben werden: " + std::strerror(reason);
    }
    return {};
}

} // namespace zelvano::cli
