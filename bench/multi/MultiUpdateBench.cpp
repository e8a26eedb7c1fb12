/*
 * Measures how the cost of a command-line firmware update grows with the number of drives given to
 * one process. For each count, fresh simulators are started in this process and their terminal
 * paths are passed to one CLI process, whose wall time, CPU time and peak memory become a row. The
 * table and the goals then set every row against the first. A run that does not exit with 0 ends
 * the benchmark before anything is compared.
 */
#include "CliProcess.h"
#include "sim/DriveSimulator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace zelvano::bench {
namespace {

// The first count must stay 1, because the front row is the baseline for the time ratios and the
// memory growth.
constexpr std::size_t kDriveCounts[] = {1, 2, 4, 8, 16};
// The goals: the wall time of up to 8 drives within 1.1 times one drive's, the process under 10 %
// of one core for 8 drives, and its memory growing by less than 2 MB a drive.
constexpr std::size_t kGoalDrives = 8;
constexpr double kWallGoal = 1.1;
// Reaching exactly 10 % is a miss, whereas a wall ratio of exactly 1.1 still passes.
constexpr double kCpuGoalPercent = 10;
constexpr double kMemoryGoalMiBPerDrive = 2;

struct Row {
    std::size_t drives = 0;
    ProcessCost cost;
};

// Every drive of every run gets these same options, so the rows differ in the drive count and not
// in the kind of drive.
DriveSimulatorOptions benchDrive()
{
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    options.wire.adapterLatency = std::chrono::milliseconds(1);
    options.bootTimings = BootTimings::realistic();
    return options;
}

// One run over count fresh drives; an empty cost when a drive did not start.
Row updateDrives(std::size_t count, const std::filesystem::path& scratch)
{
    // Owns the simulators until the function returns. runProcess waits for the CLI to end, so they
    // outlast the process that talks to them.
    std::vector<std::unique_ptr<DriveSimulator>> drives;
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < count; ++i) {
        drives.push_back(std::make_unique<DriveSimulator>(benchDrive()));
        if (!drives.back()->start()) {
            std::fprintf(stderr, "simulator: %s\n", drives.back()->lastError().c_str());
            // The default cost carries exit code -1, which main takes as a failed run.
            return {count, {}};
        }
        arguments.insert(arguments.end(), {"--port", drives.back()->slavePath()});
    }
    const std::filesystem::path firmware = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
    arguments.insert(arguments.end(), {"firmware", "update", firmware.string(), "--password-file",
                                       (scratch / "password.txt").string(), "--yes", "--dump-dir",
                                       (scratch / ("dumps-" + std::to_string(count))).string()});
    // The log and the dump folder carry the count in their names, so no run overwrites the output
    // of another.
    return {count, runProcess(ZELVANO_CLI_PATH, arguments,
                              (scratch / ("cli-" + std::to_string(count) + ".txt")).string())};
}

// Resident memory added per drive beyond the first.
double growthKiBPerDrive(const Row& row, const ProcessCost& one)
{
    // With 29000 KiB at 4 drives and 26000 KiB at one, this is 3000 / 3 = 1000 KiB. The one-drive
    // row would divide by zero, so it reports 0.
    return row.drives > 1 ? static_cast<double>(row.cost.maxResidentKiB - one.maxResidentKiB) /
                                static_cast<double>(row.drives - 1)
                          : 0.0;
}

double cpuPercent(const ProcessCost& cost)
{
    // Relative to one core: 0.6 s of CPU time in 20 s of wall time is 3 %.
    return 100 * cost.cpuSeconds / cost.wallSeconds;
}

void printTable(const std::vector<Row>& rows)
{
    const ProcessCost& one = rows.front().cost;
    std::printf("| drives | wall | ratio to 1 drive | CPU of the process | peak memory | growth per drive |\n"
                "|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        std::printf("| %zu | %.2f s | %.3f | %.2f %% | %.1f MiB | %.0f KiB |\n", row.drives,
                    row.cost.wallSeconds, row.cost.wallSeconds / one.wallSeconds, cpuPercent(row.cost),
                    static_cast<double>(row.cost.maxResidentKiB) / 1024.0, growthKiBPerDrive(row, one));
    }
}

// The goals, each said met or missed.
bool reportGoals(const std::vector<Row>& rows)
{
    const ProcessCost& one = rows.front().cost;
    bool met = true;
    for (const Row& row : rows) {
        const double ratio = row.cost.wallSeconds / one.wallSeconds;
        const double growthMiB = growthKiBPerDrive(row, one) / 1024.0;
        // The wall goal covers counts up to 8 and the CPU goal only 8 itself, so the 16-drive row
        // is held to the memory goal alone.
        if (row.drives <= kGoalDrives && ratio > kWallGoal) {
            std::printf("goal missed: %zu drives take %.3f times one drive's time\n", row.drives, ratio);
            met = false;
        }
        if (row.drives == kGoalDrives && cpuPercent(row.cost) >= kCpuGoalPercent) {
            std::printf("goal missed: CPU of the process at %zu drives\n", row.drives);
            met = false;
        }
        if (growthMiB >= kMemoryGoalMiBPerDrive) {
            std::printf("goal missed: memory grows by %.2f MiB a drive at %zu drives\n", growthMiB,
                        row.drives);
            met = false;
        }
    }
    if (met) {
        std::printf("all goals met\n");
    }
    return met;
}

} // namespace
} // namespace zelvano::bench

int main()
{
    using namespace zelvano::bench;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("zelvano-bench-multi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before a CLI process needs it.
    std::ofstream(scratch / "password.txt") << "vexlo\n";
    std::vector<Row> rows;
    for (const std::size_t count : kDriveCounts) {
        rows.push_back(updateDrives(count, scratch));
        if (rows.back().cost.exitCode != 0) {
            std::fprintf(stderr, "%zu drives: zelvano-cli ended with %d, see %s\n", count,
                         rows.back().cost.exitCode, scratch.c_str());
            // The scratch folder is left in place here, so the log named in the message can still
            // be read; only a complete run removes it.
            return 1;
        }
        std::fprintf(stderr, "%zu drives: %.2f s\n", count, rows.back().cost.wallSeconds);
    }
    printTable(rows);
    reportGoals(rows);
    std::filesystem::remove_all(scratch);
    return 0;
}
