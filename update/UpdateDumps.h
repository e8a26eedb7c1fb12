#pragma once

#include "update/FirmwareImages.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zelvano {

// The update's two HEX dumps in one folder. A dump that cannot be written is a missing diagnosis,
// reported after the update's result; the update goes on.
class UpdateDumps {
public:
    explicit UpdateDumps(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The file's part of both images under name; nothing is left under that name when it fails.
    void write(const char* name, const FirmwareImages& images);

    // The files written whole, in the order written.
    [[nodiscard]] const std::vector<std::filesystem::path>& written() const { return m_written; }
    // "FILE: why" for each dump that could not be written whole.
    [[nodiscard]] const std::vector<std::string>& lost() const { return m_lost; }
    // The lines of lost() not taken before, one per line; empty when there are none.
    [[nodiscard]] std::string takeNewlyLost();

private:
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
    std::vector<std::string> m_lost;
    std::size_t m_taken = 0;
};

} // namespace zelvano
