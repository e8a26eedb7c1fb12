/*
 * Makes a uniquely named folder on construction, writes files into it by name and deletes the
 * whole tree on destruction.
 */
#include "support/ScratchFolder.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace zelvano::test {

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the six X characters in place, so they must end the name and the string
    // must be writable; afterwards it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvano-fw-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code remove_all reports a failed removal there instead of throwing a
    // filesystem error out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path ScratchFolder::write(std::string_view name, std::span<const std::uint8_t> bytes) const
{
    const std::filesystem::path file = m_path / name;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::filesystem::path ScratchFolder::writeText(std::string_view name, std::string_view text) const
{
    const std::filesystem::path file = m_path / name;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    return file;
}

} // namespace zelvano::test
