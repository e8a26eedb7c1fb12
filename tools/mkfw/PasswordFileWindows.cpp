#include "PasswordText.h"
#include "update/PathText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

namespace zelvano::mkfw {

// Windows has no FIFO or device a name could plant here but its own reserved names, and who may
// read a file lives in its ACL: the file is read bounded and nothing more is asked of it.
Outcome readPasswordFile(const std::filesystem::path& path, std::u16string& password, const CancelToken&,
                         std::ostream&)
{
    const std::string name = "Die Passwortdatei " + pathText(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return Outcome::failure(name + " ist ein Ordner, keine Datei");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int reason = errno;
        return Outcome::failure(name + " kann nicht gelesen werden: " + std::strerror(reason));
    }
    std::string bytes(kPasswordInputBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return passwordFromInput(std::move(bytes), name, password);
}

} // namespace zelvano::mkfw
