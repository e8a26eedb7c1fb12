#pragma once

#include "link/Cancellation.h"
#include "sim/DriveSimulator.h"
#include "support/FakeDeviceSource.h"
#include "support/ScaledClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelvano::test {

struct CliRunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A simulated drive on a pseudo-terminal and zelvano-cli run in-process against it, on a clock
// ten times as fast, so time-outs take a tenth. Files go to a scratch folder of the test.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the command line with --port set to the simulator's terminal; input is standard input.
    CliRunResult run(std::vector<std::string> arguments, const std::string& input = {});
    // The same without the --port option.
    CliRunResult runWithoutPort(const std::vector<std::string>& arguments, const std::string& input = {});
    // The requests the drive received since the last clearRequests, as hex: "3F", "47 14", "41 32".
    [[nodiscard]] std::vector<std::string> requestsSeen() const;
    void waitForTheLineToSettle() const;
    // A file in the scratch folder holding text.
    std::filesystem::path writeFile(const std::string& name, const std::string& text) const;
    // Where the runs keep what outlives them, as the user's state folder would.
    [[nodiscard]] std::filesystem::path stateFolder() const { return scratch / "state"; }

    DriveSimulator sim;
    FakeDeviceSource devices;
    ScaledClock clock{kTimeScale};
    CancelToken stop;
    std::filesystem::path scratch;
};

} // namespace zelvano::test
