/*
 * Runs the command line client as a child process and compares its exit code and JSON output with
 * fixed text, patterns or values worked out independently. A fixture starts a simulated drive and
 * a scratch folder per test; its run() launches the client and keeps the process, so the output is
 * read after run() returns and before the next run() replaces it. Tests that need a failing drive
 * silence the simulator between two runs. The update test reads the log file the client wrote and
 * compares its build name with the version line.
 */
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
constexpr auto kRunBound = 25s;

// A closing newline adds no empty row: "a\nb\n" gives two rows, and empty text gives none.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// What the system's own tool says the file's SHA-256 is.
std::string sha256Of(const std::filesystem::path& file)
{
    // The quotes keep a path with spaces one word for the shell, so the path itself must hold no
    // single quote.
    const std::string command = "sha256sum '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::array<char, 65> digest{};
    // The tool prints 64 hex digits before the file name, so reading stops ahead of the name. If
    // it prints nothing, got is 0 and the empty result fails the caller's comparison.
    const std::size_t got = std::fread(digest.data(), 1, 64, pipe);
    ::pclose(pipe);
    return std::string(digest.data(), got);
}

// zelvano-cli as a process against the simulated drive, as a production line's script reads it:
// standard output only.
class MachineOutput : public ::testing::Test {
protected:
    // A failed start skips the test body, but TearDown still runs and calls stop().
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.lastError(); }
    void TearDown() override { sim.stop(); }

    ProcessEnd run(std::vector<std::string> arguments, bool withPort = true)
    {
        // The port goes in front of the subcommand. Commands that need no drive, such as firmware
        // check, pass false.
        if (withPort) {
            arguments.insert(arguments.begin(), {"--port", sim.slavePath()});
        }
        cli = std::make_unique<CliProcess>(kCliProgram, arguments, scratch);
        // A run that outlasts the bound gives a default ProcessEnd, so the test goes on to its
        // comparison instead of reading an empty optional.
        return cli->waitForEnd(kRunBound).value_or(ProcessEnd{});
    }

    DriveSimulator sim;
    ScratchFolder scratchFolder;
    // Initialised from scratchFolder, so it must stay declared after it. cli comes last and is
    // therefore destroyed first, while the folder still exists.
    std::filesystem::path scratch = scratchFolder.path();
    std::unique_ptr<CliProcess> cli;
};

TEST_F(MachineOutput, IdentifyWritesJsonAlsoWhenItFails)
{
    EXPECT_EQ(run({"identify", "--json"}).exitCode, std::optional<int>(0)) << cli->err();
    // The whole output is compared, so a stray line on standard output fails the test too.
    EXPECT_EQ(cli->out(), "{\"softwareVersion\": \"V21\", \"failure\": null}\n");

    sim.setSilent(true);
    EXPECT_EQ(run({"identify", "--json"}).exitCode, std::optional<int>(4)) << cli->err();
    EXPECT_EQ(cli->out(),
              "{\"exitCode\": 4, \"result\": \"Timeout\", \"failure\": \"timeout\", \"detail\": null}\n");
}

TEST_F(MachineOutput, ConfigGetJsonNamesItsFailureOnSuccessAndOnFailure)
{
    EXPECT_EQ(run({"config", "get", "--json"}).exitCode, std::optional<int>(0)) << cli->err();
    // Just the start and end are fixed; the settings between them are not checked here.
    EXPECT_THAT(cli->out(), testing::StartsWith("{\"softwareVersion\": \"V21\", "));
    EXPECT_THAT(cli->out(), testing::EndsWith(", \"failure\": null}\n"));

    sim.setSilent(true);
    EXPECT_EQ(run({"config", "get", "--json"}).exitCode, std::optional<int>(4)) << cli->err();
    EXPECT_THAT(cli->out(), HasSubstr("\"failure\": \"timeout\""));
}

TEST_F(MachineOutput, MonitorJsonIsOneObjectPerLineAndEndsWithItsResult)
{
    EXPECT_EQ(run({"monitor", "--json", "--seconds", "1"}).exitCode, std::optional<int>(0)) << cli->err();
    const std::vector<std::string> rows = lines(cli->out());
    // Five rows are the opening row, at least three polls and the result row. The assertion also
    // guards front() and back() below.
    ASSERT_GE(rows.size(), 5u) << cli->out();
    const std::regex poll(
        R"(\{"seconds": [0-9]+\.[0-9]{3}, "state": "VERR_AUS", "position": "10", "endClosed": 10, )"
        R"("endOpen": 60, "currentMilliamps": 0, "limitMilliamps": 315, "ventilating": false\})");
    EXPECT_EQ(rows.front(),
              R"({"seconds": 0.000, "cycles": 1234, "lastError": 0, "lastErrorText": "Keiner"})");
    // Skips the first and last row: with five rows, k runs from 1 to 3.
    for (std::size_t k = 1; k + 1 < rows.size(); ++k) {
        EXPECT_TRUE(std::regex_match(rows[k], poll)) << rows[k];
    }
    EXPECT_THAT(rows.back(), testing::EndsWith(R"(, "exitCode": 0, "result": null, "failure": null})"));
}

TEST_F(MachineOutput, FirmwareCheckJsonNamesTheFilesHashAndWhatIsWrong)
{
    const std::filesystem::path demo = kDemoFolder / "demo.bin";
    const std::filesystem::path password = scratch / "password.txt";
    // The temporary stream closes at the end of this statement, so the password is on disk before
    // the client starts.
    std::ofstream(password) << "vexlo\n";
    EXPECT_EQ(run({"firmware", "check", demo.string(), "--password-file", password.string(), "--json"}, false)
                  .exitCode,
              std::optional<int>(0))
        << cli->err();
    EXPECT_EQ(cli->out(),
              "{\"firmwareFile\": \"" + demo.string() + "\", \"firmwareSha256\": \"" + sha256Of(demo) +
                  "\", \"unlockSection\": true, \"password\": true, \"flashBytes\": 16384, "
                  "\"eepromBytes\": 256, \"productTag\": \"0xED\", \"exitCode\": 0, \"result\": \"OK\", "
                  "\"failure\": null, \"detail\": null}\n");

    const std::filesystem::path other = kDemoFolder / "demo-other-product.bin";
    // The same password is used as above, and the expected failure is the product, not the
    // password.
    EXPECT_EQ(
        run({"firmware", "check", other.string(), "--password-file", password.string(), "--json"}, false)
            .exitCode,
        std::optional<int>(8));
    EXPECT_THAT(cli->out(), HasSubstr("\"exitCode\": 8, \"result\": \"Die Firmware ist nicht für Vexlo Drive "
                                      "bestimmt\", \"failure\": \"other-product\""));
}

TEST_F(MachineOutput, TheLogNamesTheBuildTheHostAndTheDumps)
{
    const std::filesystem::path log = scratch / "updates.jsonl";
    const std::filesystem::path password = scratch / "password.txt";
    std::ofstream(password) << "vexlo\n";
    EXPECT_EQ(
        run({"firmware", "update", (kDemoFolder / "demo.bin").string(), "--password-file", password.string(),
             "--yes", "--dump-dir", (scratch / "dumps").string(), "--log", log.string()})
            .exitCode,
        std::optional<int>(0))
        << cli->err();
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_THAT(line, StartsWith("{\"time\": \""));
    // Build and host vary by machine, so the pattern asks just that neither is empty.
    EXPECT_TRUE(std::regex_search(line, std::regex(R"("toolVersion": "1\.0\.0\.0", "toolBuild": "[^"]+", )"
                                                   R"("host": "[^"]+", )")))
        << line;
    EXPECT_THAT(line, HasSubstr("\"result\": \"Firmware wurde erfolgreich übertragen\", \"failure\": null"));
    // The brackets are part of the match, so the list must hold this one path and no other.
    EXPECT_THAT(line, HasSubstr("\"dumps\": [\"" + (scratch / "dumps" / "fwdump_mod.hex").string() + "\"]"));

    // The version line names the same build.
    const std::string key = "\"toolBuild\": \"";
    // Steps past the key to the first character of its value. For "toolBuild": "abc" the next
    // quote lies three characters on, which gives abc.
    const std::size_t from = line.find(key) + key.size();
    const std::string build = line.substr(from, line.find('"', from) - from);
    EXPECT_EQ(run({"--version"}, false).exitCode, std::optional<int>(0));
    EXPECT_THAT(cli->out(), HasSubstr(", Build " + build + "\n"));
}

} // namespace
} // namespace zelvano::test
