/*
 * Scans the process status text line by line for the resident set size.
 */
#include "ResidentMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace zelvano::soak {

std::uint64_t residentKiB()
{
    std::ifstream status("/proc/self/status");
    const std::string key = "VmRSS:";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) {
            std::istringstream value(line.substr(key.size()));
            std::uint64_t kib = 0;
            // Extraction skips the blanks after the key and stops before the unit: "VmRSS:  20480
            // kB" gives 20480.
            value >> kib;
            return kib;
        }
    }
    return 0;
}

} // namespace zelvano::soak
