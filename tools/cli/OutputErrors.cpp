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
    return "cannot write " + name + ": " + (reason != 0 ? std::strerror(reason) : "write failed");
}

std::string prepareFolder(const std::string& folder)
{
    const std::filesystem::path path = std::filesystem::u8path(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return "cannot create the folder " + folder + ": " + error.message();
    }
    if (!std::filesystem::is_directory(path, error)) {
        return "cannot create the folder " + folder + ": it is a file";
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        const int reason = errno;
        return "cannot write into the folder " + folder + ": " + std::strerror(reason);
    }
    return {};
}

} // namespace zelvano::cli
