/*
 * Starts the drive simulator as a child process and learns its terminal from a file the simulator
 * writes.
 */
#include "SimulatorProcess.h"

#include <fstream>

namespace zelvano::test {

SimulatorProcess::SimulatorProcess(const std::filesystem::path& scratch, std::vector<std::string> arguments)
{
    using namespace std::chrono_literals;
    const std::filesystem::path folder = scratch / "drive";
    std::filesystem::create_directories(folder);
    const std::filesystem::path pathFile = folder / "device";
    arguments.insert(arguments.end(), {"--path-file", pathFile.string()});
    m_process = std::make_unique<CliProcess>(ZELVANO_SIM_PROGRAM, arguments, folder);
    // If no file appears within 10 s, the constructor still returns normally and m_device stays
    // empty.
    if (eventually([&] { return std::filesystem::exists(pathFile); }, 10s)) {
        std::ifstream text(pathFile);
        std::getline(text, m_device);
    }
}

} // namespace zelvano::test
