#include "support/ScratchFolder.h"

#include <fstream>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <random>
#else
#include <unistd.h>
#endif

namespace zelvano::test {

ScratchFolder::ScratchFolder()
{
#if defined(_WIN32)
    // No mkdtemp: a random name, taken only when the folder did not exist before.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("zelvano-fw-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no scratch folder could be made");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvano-fw-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
#endif
}

ScratchFolder::~ScratchFolder()
{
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
