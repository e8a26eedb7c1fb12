// The production line's goals side by side in one run, each against the simulator paced at 19200
// baud: the whole update and identify against a minimal client replaying the same requests, the
// port discovery identify --port does, --skip-blank against the default update, the configuration
// file's round trip and the dry run, and the station over three drives plugged in in turn.
#include "Programs.h"
#include "RequestFile.h"
#include "bench/multi/CliProcess.h"
#include "link/DriveCommands.h"
#include "sim/DriveSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvano::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kRuns = 5;
constexpr double kUpdateGoal = 1.01;
constexpr double kIdentifyGoal = 1.05;
constexpr long kOpenatGoal = 100;
constexpr double kSkipBlankGoal = 0.6;
constexpr std::size_t kStationDrives = 3;

const std::filesystem::path kDemo = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";

// A line and a drive: the simulator's own timing, and a real drive's busy times behind an adapter
// left at its default latency timer.
struct Drive {
    const char* name;
    std::chrono::milliseconds latency;
    bool realTimings;
};
constexpr Drive kDrives[] = {
    {"simulator, 1 ms adapter", 1ms, false},
    {"a real drive's busy times, 16 ms adapter", 16ms, true},
};

DriveSimulatorOptions optionsOf(const Drive& drive)
{
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    options.wire.adapterLatency = drive.latency;
    if (drive.realTimings) {
        options.bootTimings = BootTimings::realistic();
    }
    return options;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Bench {
public:
    explicit Bench(std::filesystem::path scratch) : m_scratch(std::move(scratch))
    {
        std::filesystem::create_directories(m_scratch / "state");
        ::setenv("XDG_STATE_HOME", (m_scratch / "state").c_str(), 1);
        std::ofstream(m_scratch / "password.txt") << "vexlo\n";
    }

    // The outcome lines of the goals named (all when none is); false when a goal was missed or a
    // run failed.
    bool run(const std::vector<std::string>& goals)
    {
        const auto asked = [&goals](const char* goal) {
            return goals.empty() || std::find(goals.begin(), goals.end(), goal) != goals.end();
        };
        for (const Drive& drive : kDrives) {
            if (asked("update")) {
                wholeUpdates(drive);
            }
        }
        if (asked("identify")) {
            identify();
        }
        if (asked("config")) {
            configurationFile();
        }
        if (asked("station")) {
            station();
        }
        std::printf("\n| goal | measured | |\n|---|---|---|\n");
        for (const std::string& row : m_rows) {
            std::printf("%s\n", row.c_str());
        }
        std::printf("%s\n", m_allMet ? "all goals met" : "goal missed");
        return m_allMet;
    }

private:
    void row(const std::string& goal, const std::string& measured, bool met)
    {
        m_rows.push_back("| " + goal + " | " + measured + " | " + (met ? "met" : "MISSED") + " |");
        m_allMet = m_allMet && met;
    }

    std::string next(const std::string& what)
    {
        return (m_scratch / (what + std::to_string(++m_count))).string();
    }

    std::vector<std::string> updateArguments(const std::string& device, const std::string& dumps) const
    {
        return {"--port",
                device,
                "firmware",
                "update",
                kDemo.string(),
                "--password-file",
                (m_scratch / "password.txt").string(),
                "--yes",
                "--dump-dir",
                dumps};
    }

    struct Updated {
        double seconds = 0;
        FlashImage flash;
        EepromImage eeprom;
        std::string dumps;
        std::vector<SimulatedRequest> requests;
        bool ok = false;
    };

    Updated updateOnce(const Drive& drive, bool skipBlank)
    {
        Updated done;
        DriveSimulator sim(optionsOf(drive));
        if (!sim.start()) {
            return done;
        }
        const std::string dumps = next("dumps");
        std::vector<std::string> arguments = updateArguments(sim.slavePath(), dumps);
        if (skipBlank) {
            arguments.emplace_back("--skip-blank");
        }
        const ProcessCost run = runProcess(ZELVANO_CLI_PATH, arguments, next("update") + ".txt");
        done.seconds = run.wallSeconds;
        done.flash = sim.flash();
        done.eeprom = sim.eeprom();
        done.dumps = contentOf(std::filesystem::path(dumps) / "fwdump.hex") +
                     contentOf(std::filesystem::path(dumps) / "fwdump_mod.hex");
        done.requests = sim.requests();
        done.ok = run.exitCode == 0 && sim.mode() == DriveMode::Application;
        return done;
    }

    // The requests once more, by the minimal client on a fresh drive, from its start to its end;
    // nothing when it failed.
    std::optional<double> replayOnce(const Drive& drive, const std::vector<SimulatedRequest>& requests,
                                     const FlashImage* expected)
    {
        DriveSimulator sim(optionsOf(drive));
        const std::string file = next("requests") + ".txt";
        if (!sim.start() || !writeRequestFile(file, requests)) {
            return std::nullopt;
        }
        const ProcessCost replay =
            runProcess(ZELVANO_MINIMAL_CLIENT_PATH, {sim.slavePath(), file}, next("replay") + ".txt");
        if (replay.exitCode != 0) {
            std::fprintf(stderr, "replay: exit code %d\n", replay.exitCode);
            return std::nullopt;
        }
        if (expected != nullptr && sim.flash().bytes != expected->bytes) {
            std::fprintf(stderr, "replay: another flash than the tool's\n");
            return std::nullopt;
        }
        return replay.wallSeconds;
    }

    void wholeUpdates(const Drive& drive)
    {
        std::vector<double> tool;
        std::vector<double> minimal;
        std::vector<double> skipping;
        bool same = true;
        bool ok = true;
        for (int i = 0; i < kRuns && ok; ++i) {
            const Updated normal = updateOnce(drive, false);
            const Updated skip = updateOnce(drive, true);
            const std::optional<double> replay = replayOnce(drive, normal.requests, &normal.flash);
            ok = normal.ok && skip.ok && replay.has_value();
            same = same && skip.flash.bytes == normal.flash.bytes &&
                   skip.eeprom.bytes == normal.eeprom.bytes && skip.dumps == normal.dumps;
            tool.push_back(normal.seconds);
            skipping.push_back(skip.seconds);
            minimal.push_back(replay.value_or(0));
        }
        const std::string on = std::string(" (") + drive.name + ")";
        if (!ok) {
            row("whole update" + on, "a run failed", false);
            return;
        }
        const double ratio = median(tool) / median(minimal);
        char text[160];
        std::snprintf(text, sizeof text, "%.3f s against %.3f s: %.4f x (median of %d)", median(tool),
                      median(minimal), ratio, kRuns);
        row("whole update at most 1.01 x the minimal client" + on, text, ratio <= kUpdateGoal);
        const double skipRatio = median(skipping) / median(tool);
        std::snprintf(text, sizeof text, "%.3f s against %.3f s: %.3f x, %s", median(skipping), median(tool),
                      skipRatio, same ? "same flash, EEPROM and dumps" : "OTHER flash, EEPROM or dumps");
        row("--skip-blank at most 0.6 x the default" + on, text, skipRatio <= kSkipBlankGoal && same);
    }

    void identify()
    {
        const Drive& drive = kDrives[0];
        std::vector<double> tool;
        std::vector<double> minimal;
        for (int i = 0; i < kRuns; ++i) {
            DriveSimulator sim(optionsOf(drive));
            if (!sim.start()) {
                break;
            }
            const ProcessCost run = runProcess(ZELVANO_CLI_PATH, {"--port", sim.slavePath(), "identify"},
                                               next("identify") + ".txt");
            const std::optional<double> replay = replayOnce(drive, sim.requests(), nullptr);
            if (run.exitCode != 0 || !replay) {
                break;
            }
            tool.push_back(run.wallSeconds);
            minimal.push_back(*replay);
        }
        char text[160];
        if (tool.size() != static_cast<std::size_t>(kRuns)) {
            row("identify --port at most 1.05 x the minimal client", "a run failed", false);
        } else {
            const double ratio = median(tool) / median(minimal);
            std::snprintf(text, sizeof text, "%.3f s against %.3f s: %.3f x (median of %d)", median(tool),
                          median(minimal), ratio, kRuns);
            row("identify --port at most 1.05 x the minimal client", text, ratio <= kIdentifyGoal);
        }
        DriveSimulator sim(optionsOf(drive));
        if (!sim.start()) {
            return;
        }
        const std::optional<long> calls =
            openatCalls({"--port", sim.slavePath(), "identify"}, m_scratch.string());
        std::snprintf(
            text, sizeof text, "%ld openat (system's tty devices: %zu)", calls.value_or(-1),
            static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/sys/class/tty"),
                                                   std::filesystem::directory_iterator())));
        row("identify --port: fewer than 100 openat, no walk of /sys/class/tty",
            calls ? text : "strace is not installed", calls && *calls < kOpenatGoal);
    }

    void configurationFile()
    {
        const Drive& drive = kDrives[0];
        DriveSimulator first(optionsOf(drive));
        DriveSimulator second(optionsOf(drive));
        if (!first.start() || !second.start()) {
            row("configuration round trip", "no simulator", false);
            return;
        }
        first.setParameter(parameter::Speed, 1);
        first.setParameter(parameter::TiltWidth, 36);
        const std::string taken = next("config") + ".json";
        const std::string again = next("config") + ".json";
        const bool got =
            runProcess(ZELVANO_CLI_PATH, {"--port", first.slavePath(), "config", "get", "--output", taken},
                       next("config") + ".txt")
                .exitCode == 0;
        second.clearRequests();
        const bool dry =
            runProcess(ZELVANO_CLI_PATH,
                       {"--port", second.slavePath(), "config", "set", "--from", taken, "--dry-run"},
                       next("config") + ".txt")
                .exitCode == 0;
        const std::vector<SimulatedRequest> dryRequests = second.requests();
        const bool sentSet =
            std::any_of(dryRequests.begin(), dryRequests.end(),
                        [](const SimulatedRequest& r) { return r.command == command::SetParameter; });
        const bool set =
            runProcess(ZELVANO_CLI_PATH, {"--port", second.slavePath(), "config", "set", "--from", taken},
                       next("config") + ".txt")
                .exitCode == 0;
        const bool gotAgain =
            runProcess(ZELVANO_CLI_PATH, {"--port", second.slavePath(), "config", "get", "--output", again},
                       next("config") + ".txt")
                .exitCode == 0;
        const bool same = got && set && gotAgain && contentOf(taken) == contentOf(again);
        row("configuration: get, set from the file on another drive, get again gives the same file",
            same ? "the same file" : "ANOTHER file or a failed run", same);
        row("the dry run sends no SetParameter", dry && !sentSet ? "no SetParameter" : "SetParameter sent",
            dry && !sentSet);
    }

    void station()
    {
        const Drive& drive = kDrives[0];
        const std::filesystem::path port = m_scratch / "station-port";
        const std::filesystem::path log = m_scratch / "station.jsonl";
        std::vector<std::string> words{ZELVANO_CLI_PATH};
        const std::vector<std::string> arguments = updateArguments(port.string(), next("dumps"));
        words.insert(words.end(), arguments.begin(), arguments.end());
        words.insert(words.end(), {"--watch", "--log", log.string()});
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = next("station") + ".txt";
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) {
            row("station", "did not start", false);
            return;
        }
        const auto lines = [&log] {
            std::ifstream in(log);
            std::size_t count = 0;
            for (std::string line; std::getline(in, line);) {
                count += line.find("\"exitCode\": 0") != std::string::npos ? 1 : 0;
            }
            return count;
        };
        const auto started = std::chrono::steady_clock::now();
        std::vector<FlashImage> flashes;
        for (std::size_t i = 0; i < kStationDrives; ++i) {
            DriveSimulator sim(optionsOf(drive));
            if (!sim.start()) {
                break;
            }
            std::filesystem::create_symlink(sim.slavePath(), port);
            for (int wait = 0; wait < 600 && lines() < i + 1; ++wait) {
                std::this_thread::sleep_for(100ms);
            }
            flashes.push_back(sim.flash());
            std::filesystem::remove(port);
            sim.hangUp();
            std::this_thread::sleep_for(500ms);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ::kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        const bool sameFlash = flashes.size() == kStationDrives &&
                               std::all_of(flashes.begin(), flashes.end(), [&](const FlashImage& f) {
                                   return f.bytes == flashes.front().bytes;
                               });
        std::size_t records = 0;
        {
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) {
                ++records;
            }
        }
        const bool met = lines() == kStationDrives && records == kStationDrives && sameFlash &&
                         WIFEXITED(status) && WEXITSTATUS(status) == 0;
        char text[160];
        std::snprintf(text, sizeof text,
                      "%zu log lines, %zu of them done, one process, exit %d, %.1f s in all", records,
                      lines(), WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds);
        row("station: three drives in turn, updated exactly, one log line each", text, met);
    }

    std::filesystem::path m_scratch;
    std::vector<std::string> m_rows;
    bool m_allMet = true;
    int m_count = 0;
};

} // namespace
} // namespace zelvano::bench

// zelvano_bench_line [update] [identify] [config] [station]: the goals named, or all.
int main(int argc, char* argv[])
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("zelvano-bench-line-" + std::to_string(::getpid()));
    const bool met = zelvano::bench::Bench(scratch).run(std::vector<std::string>(argv + 1, argv + argc));
    std::filesystem::remove_all(scratch);
    return met ? 0 : 1;
}
