#include "CliFixture.h"

#include "tools/cli/CliEnvironment.h"
#include "tools/cli/CliRun.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace zelvano::test {

void CliTest::SetUp()
{
    ASSERT_TRUE(sim.start()) << sim.lastError();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch =
        std::filesystem::temp_directory_path() / (std::string("zelvano-cli-") + info->test_suite_name() +
                                                  "-" + info->name() + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
}

void CliTest::TearDown()
{
    sim.stop();
    std::filesystem::remove_all(scratch);
}

CliRunResult CliTest::run(std::vector<std::string> arguments, const std::string& input)
{
    arguments.insert(arguments.begin(), {"--port", sim.slavePath()});
    return runWithoutPort(arguments, input);
}

CliRunResult CliTest::runWithoutPort(const std::vector<std::string>& arguments, const std::string& input)
{
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(input);
    cli::CliEnvironment environment{out, err, in, false, false, clock, devices, scratch, stateFolder(), stop};
    CliRunResult result;
    result.exitCode = cli::runCli(arguments, environment);
    result.out = out.str();
    result.err = err.str();
    waitForTheLineToSettle();
    return result;
}

// The command's last frame (EndConnection) is sent without waiting for a reply; let the drive
// take in what is still on its way before a test reads the drive's log.
void CliTest::waitForTheLineToSettle() const
{
    constexpr auto kQuiet = std::chrono::milliseconds(20);
    constexpr int kMostChecks = 50;
    std::uint64_t received = sim.wireCounts().fromTool;
    for (int check = 0; check < kMostChecks; ++check) {
        std::this_thread::sleep_for(kQuiet);
        const std::uint64_t now = sim.wireCounts().fromTool;
        if (now == received) {
            return;
        }
        received = now;
    }
}

std::vector<std::string> CliTest::requestsSeen() const
{
    std::vector<std::string> seen;
    for (const SimulatedRequest& request : sim.requests()) {
        std::string text;
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), "%02X", request.command);
        text += hex.data();
        for (const std::uint8_t byte : request.payload) {
            std::snprintf(hex.data(), hex.size(), " %02X", byte);
            text += hex.data();
        }
        seen.push_back(text);
    }
    return seen;
}

std::filesystem::path CliTest::writeFile(const std::string& name, const std::string& text) const
{
    const std::filesystem::path path = scratch / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace zelvano::test
