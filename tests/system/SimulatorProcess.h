#pragma once

#include "CliProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {

// zelvano-drive-sim as a process, with its files in a folder of its own below scratch, for tests
// that need the drive's end of the line to go with a process (killed, or started with options of
// the program itself).
class SimulatorProcess {
public:
    SimulatorProcess(const std::filesystem::path& scratch, std::vector<std::string> arguments);

    // The terminal it serves; empty when it did not start within a few seconds.
    [[nodiscard]] const std::string& device() const { return m_device; }
    [[nodiscard]] CliProcess& process() { return *m_process; }

private:
    std::unique_ptr<CliProcess> m_process;
    std::string m_device;
};

} // namespace zelvano::test
