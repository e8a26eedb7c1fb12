#pragma once

#include "CliFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {

// One line of the summary, by its columns.
struct SummaryRow {
    std::string serialNumber;
    std::string versionBefore;
    std::string versionAfter;
    int exitCode = -1;
    std::string result;
    // "retries N" after a firmware update, else empty.
    std::string retries;
};

// Several simulated drives, each on its own pseudo-terminal: the fixture's own drive first, then
// the added ones.
class MultiDriveTest : public CliTest {
protected:
    void TearDown() override;

    // Starts count more drives; drive(0) is the fixture's own.
    void addDrives(std::size_t count);
    [[nodiscard]] DriveSimulator& drive(std::size_t index);
    [[nodiscard]] std::size_t driveCount() const { return 1 + m_added.size(); }
    // "--port A --port B ..." for the given drives (all of them when empty).
    [[nodiscard]] std::vector<std::string> portsOf(const std::vector<std::size_t>& indexes = {});
    // Runs the command with --port for each of the drives.
    CliRunResult runOn(const std::vector<std::size_t>& indexes, std::vector<std::string> arguments,
                       const std::string& input = {});
    CliRunResult runOnAll(std::vector<std::string> arguments, const std::string& input = {});

    // The summary's drive lines by device.
    [[nodiscard]] static std::map<std::string, SummaryRow> summaryRows(const std::string& out);

private:
    std::vector<std::unique_ptr<DriveSimulator>> m_added;
};

} // namespace zelvano::test
