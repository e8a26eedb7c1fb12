/*
 * Runs the simulator as a program: it reads the arguments, starts the drive, announces the device
 * path and sleeps until SIGINT or SIGTERM arrives. It then hangs up the line and, if asked, writes
 * the drive's memory to a file. Unusable arguments end it with status 2, a failed start or an
 * unwritten file with 1.
 */
#include "frontend/ProgramOutput.h"
#include "frontend/ProgramVersion.h"
#include "sim/DriveSimulator.h"
#include "sim/SimCommandLine.h"
#include "update/HexDump.h"
#include "update/MemoryImages.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Written beside and renamed into place, so a script polling for the file never reads half a path.
bool writePathFile(const std::string& file, const std::string& path)
{
    // In the same folder as the target, because rename does not work across file systems.
    const std::string partial = file + ".part";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << path << '\n';
        if (!out) {
            return false;
        }
    }
    // The block above has ended, so the stream is closed and its buffer flushed before the new
    // name appears. An existing file of that name is replaced in one step.
    return std::rename(partial.c_str(), file.c_str()) == 0;
}

// The drive's memory in the layout of the update's own dumps, so the two can be set side by side.
bool writeMemoryFile(const std::string& file, const zelvano::DriveSimulator& simulator)
{
    using namespace zelvano;
    const std::filesystem::path path(file);
    // A bare name such as "dump.hex" has an empty parent path, so the current folder stands in for
    // it.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string name = path.filename().string();
    const FlashImage flash = simulator.flash();
    const EepromImage eeprom = simulator.eeprom();
    return writeHexDump(folder, name, false, kHexFlashRecord, kHexDumpRecordLength, flash.bytes) == 0 &&
           writeHexDump(folder, name, true, kHexEepromRecord, kHexDumpRecordLength, eeprom.bytes) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace zelvano;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const sim::SimCommandLine commandLine = sim::parseSimCommandLine(arguments);
    // Errors are checked first, so "--help" followed by an unknown option reports the error rather
    // than the help.
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "zelvano-drive-sim: %s\nsee zelvano-drive-sim --help\n",
                     commandLine.error.c_str());
        return 2;
    }
    if (commandLine.version) {
        return printAndEnd("zelvano-drive-sim", versionLine("zelvano-drive-sim"));
    }
    if (commandLine.help) {
        return printAndEnd("zelvano-drive-sim", sim::simUsage());
    }
    // Blocked before the serving thread starts, so only sigwait below sees them.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    // New threads inherit this mask. A signal that arrives during the start stays pending, and
    // sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    DriveSimulator simulator(commandLine.options);
    // Set before start, so the faults already apply when the drive begins to serve.
    sim::applyStartFaults(simulator, commandLine.faults);
    if (!simulator.start()) {
        std::fprintf(stderr, "zelvano-drive-sim: %s\n", simulator.lastError().c_str());
        return 1;
    }
    std::printf("Zelvano drive simulator on %s\n", simulator.slavePath().c_str());
    // Into a pipe stdout is buffered in full, and a script reading the path would otherwise see
    // nothing while the program sleeps below.
    std::fflush(stdout);
    if (!commandLine.pathFile.empty() && !writePathFile(commandLine.pathFile, simulator.slavePath())) {
        std::fprintf(stderr, "zelvano-drive-sim: cannot write %s\n", commandLine.pathFile.c_str());
        return 1;
    }
    int received = 0;
    // Which of the two signals came makes no difference; both lead to the same orderly end.
    sigwait(&endSignals, &received);
    simulator.hangUp();
    if (!commandLine.memoryFile.empty() && !writeMemoryFile(commandLine.memoryFile, simulator)) {
        std::fprintf(stderr, "zelvano-drive-sim: cannot write %s\n", commandLine.memoryFile.c_str());
        return 1;
    }
    return 0;
}
