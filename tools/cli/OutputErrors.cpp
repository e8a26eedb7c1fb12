#include "OutputErrors.h"

#include "update/UserFolders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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
    errno = 0;
    if (!isWritableFolder(path)) {
        const int reason = errno;
        return "cannot write into the folder " + folder + ": " +
               (reason != 0 ? std::strerror(reason) : "no file can be made there");
    }
    return {};
}

} // namespace zelvano::cli
