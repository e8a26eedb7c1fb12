#pragma once

#include "FuzzCheck.h"

#include <cstdint>
#include <span>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace zelvano::fuzz {

// The firmware reader takes a path; an anonymous memory file gives it one without touching the disk.
class MemoryFile {
public:
    MemoryFile() : m_descriptor(::memfd_create("firmware", 0)) { check(m_descriptor >= 0, "memory file"); }
    ~MemoryFile() { ::close(m_descriptor); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    [[nodiscard]] std::string pathWith(std::span<const std::uint8_t> bytes)
    {
        check(::ftruncate(m_descriptor, 0) == 0, "memory file truncated");
        check(::pwrite(m_descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
              "memory file written");
        return "/proc/self/fd/" + std::to_string(m_descriptor);
    }

private:
    int m_descriptor;
};

} // namespace zelvano::fuzz
