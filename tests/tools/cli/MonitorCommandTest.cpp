/*
 * Runs the monitor command against the simulated drive and compares what it prints, what it writes
 * as CSV and which requests the drive saw. The helpers split output into lines and count those
 * with a given part. The runs end in different ways: by time limit, interrupt, silent drive or a
 * file that cannot be created.
 */
#include "CliFixture.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

// A line break at the end adds no empty entry, so the result's size is the number of lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

std::size_t countContaining(const std::vector<std::string>& all, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST_F(CliTest, MonitorPrintsOneLinePerPollAndTheSameAsCsv)
{
    const std::filesystem::path csv = scratch / "data.csv";
    const CliRunResult result = run({"monitor", "--seconds", "2", "--csv", csv.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> out = lines(result.out);
    const std::size_t polls = countContaining(out, " position=");
    // 2 s at one poll per 50 ms, never more; a slow machine may manage fewer.
    EXPECT_GE(polls, 5u);
    // The upper limit is 2000 ms / 50 ms = 40.
    EXPECT_LE(polls, 40u);
    // The drive rests in VERR_AUS, which asks for the slow values on every poll; they stay the same,
    // so only the line at the start says them.
    EXPECT_EQ(countContaining(out, " cycles="), 1u);
    EXPECT_THAT(out.front(), ::testing::StartsWith("0.000 cycles="));
    EXPECT_THAT(result.out, HasSubstr(" VERR_AUS position="));
    EXPECT_THAT(result.out, HasSubstr(" limit=315mA ventilating=no\n"));

    std::ifstream file(csv);
    std::stringstream content;
    content << file.rdbuf();
    const std::vector<std::string> rows = lines(content.str());
    // One row for each printed line, plus the header.
    ASSERT_EQ(rows.size(), out.size() + 1);
    EXPECT_EQ(
        rows.front(),
        "time_s,record,state,position,end_closed,end_open,current_mA,limit_mA,ventilating,cycles,last_error");
    EXPECT_EQ(countContaining(rows, ",poll,VERR_AUS,"), polls);
    // Request 43 has to come last, after the final poll; the interrupted run must end with it too.
    EXPECT_EQ(requestsSeen().back(), "43");
}

TEST_F(CliTest, MonitorStopsCleanlyWhenInterrupted)
{
    // run blocks until the monitor ends, so the interrupt has to come from a second thread. It is
    // joined before the checks.
    std::thread interrupt([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.cancel(SIGINT);
    });
    const CliRunResult result = run({"monitor"});
    interrupt.join();
    // The shell's convention for a signal: with SIGINT as 2 the code is 130.
    EXPECT_EQ(result.exitCode, 128 + SIGINT) << result.err;
    EXPECT_GE(countContaining(lines(result.out), " position="), 1u);
    EXPECT_EQ(requestsSeen().back(), "43");
}

TEST_F(CliTest, MonitorEndsWhenTheDriveFallsSilent)
{
    sim.silenceFromRequest(DriveMode::Application, 20);
    const CliRunResult result = run({"monitor"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_THAT(result.err, HasSubstr("Timeout\n"));
}

TEST_F(CliTest, MonitorRefusesACsvFileItCannotWrite)
{
    const CliRunResult result = run({"monitor", "--csv", (scratch / "missing" / "x.csv").string()});
    EXPECT_EQ(result.exitCode, 6);
    // The file is opened before the drive is addressed, so a bad path costs no request.
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
} // namespace zelvano::test
