#include "RequestFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zelvano::bench {

bool writeRequestFile(const std::string& path, const std::vector<SimulatedRequest>& requests)
{
    std::ofstream out(path);
    for (const SimulatedRequest& request : requests) {
        if (!request.intact) {
            continue;
        }
        out << (request.mode == DriveMode::Application ? 'A' : 'B');
        std::vector<std::uint8_t> bytes{request.command};
        bytes.insert(bytes.end(), request.payload.begin(), request.payload.end());
        for (const std::uint8_t byte : bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(byte));
            out << hex;
        }
        out << '\n';
    }
    return static_cast<bool>(out.flush());
}

std::optional<std::vector<SimulatedRequest>> readRequestFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::vector<SimulatedRequest> requests;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        char mode = 0;
        words >> mode;
        SimulatedRequest request;
        request.mode = mode == 'A' ? DriveMode::Application : DriveMode::Bootloader;
        request.intact = true;
        std::vector<std::uint8_t> bytes;
        for (std::string hex; words >> hex;) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
        }
        if (bytes.empty()) {
            return std::nullopt;
        }
        request.command = bytes.front();
        request.payload.assign(bytes.begin() + 1, bytes.end());
        requests.push_back(std::move(request));
    }
    return requests;
}

} // namespace zelvano::bench
