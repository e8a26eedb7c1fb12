/*
 * Checks how the progress of several drives shares one error stream. A small terminal model,
 * screenAfter, replays the bytes the board wrote, so the terminal test compares what a user would
 * see instead of escape sequences. The other tests read the stream directly: plain lines where
 * there is no terminal, quiet mode, and lines written from many threads. DriveLineProgress and
 * DriveLineStream tie a single drive's progress or text to its index on the shared board.
 */
#include "tools/cli/DriveBoard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

using cli::DriveBoard;
using ::testing::ElementsAre;

// What a terminal shows after the bytes: carriage return, line feed, cursor up and down, and
// clearing the line are all the board uses.
std::vector<std::string> screenAfter(const std::string& bytes)
{
    // Row and column stand for the cursor. The row must exist before anything is written to it, so
    // the vector grows after each downward move.
    std::vector<std::string> rows(1);
    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])) != 0) {
                ++end;
            }
            // A sequence without a number counts as 1: "\x1b[A" moves up one row, "\x1b[3A" three.
            const int count = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
            // The checked access throws if the bytes end in the middle of a sequence, so a
            // truncated one fails the test.
            const char command = bytes.at(end);
            if (command == 'A') {
                // The row is unsigned, so the step is capped at the current row. Moving up 5 from
                // row 2 ends at row 0 instead of wrapping to a huge index.
                row -= std::min<std::size_t>(row, static_cast<std::size_t>(count));
            } else if (command == 'B') {
                row += static_cast<std::size_t>(count);
            } else if (command == 'K') {
                rows[row].clear();
            }
            rows.resize(std::max(rows.size(), row + 1));
            // The index rests on the command letter, and the loop's own increment then moves past
            // it.
            i = end;
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            ++row;
            column = 0;
            rows.resize(std::max(rows.size(), row + 1));
        } else {
            // Writing replaces single characters and keeps the rest of the row. After "abc", a
            // carriage return and "x" the row reads "xbc", so text left over from a longer line
            // shows up unless the board clears it.
            rows[row].resize(std::max(rows[row].size(), column + 1));
            rows[row][column++] = c;
        }
    }
    // Empty rows at the end are dropped because the cursor may rest below the last text; empty
    // rows between lines are kept and would fail the comparison.
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

TEST(DriveBoardTest, OnATerminalEachDriveKeepsOneLineAndMessagesStandAboveThem)
{
    std::ostringstream err;
    DriveBoard board(err, true,
                     {{"/dev/ttyUSB0", "DRIVE01"}, {"/dev/ttyUSB1", ""}, {"/dev/ttyUSB2", "DRIVE03"}});
    board.start();
    board.setPhase(0, "Bootloader: Erase Flash", 10);
    board.setPhase(2, "Bootloader...", std::nullopt);
    board.message(1, "Bootloader nicht gefunden");
    board.setPhase(0, "Bootloader: Write Flash", 42);
    board.setPhase(1, "Getrennt", std::nullopt);
    board.message(2, "Timeout");
    board.setPhase(2, "Verbunden", std::nullopt);
    // The messages stay on top in the order they came, while the drive lines below show only the
    // latest phase. The second drive has no serial number, so its label is the path alone.
    EXPECT_THAT(screenAfter(err.str()),
                ElementsAre("/dev/ttyUSB1: Bootloader nicht gefunden", "/dev/ttyUSB2 DRIVE03: Timeout",
                            "/dev/ttyUSB0 DRIVE01: Bootloader: Write Flash 42 %", "/dev/ttyUSB1: Getrennt",
                            "/dev/ttyUSB2 DRIVE03: Verbunden"));
}

// The drive's line follows the progress rule of one drive: each phase, every tenth percent, and
// 100 % before the next phase.
TEST(DriveBoardTest, ElsewhereEachPhaseEveryTenthPercentAndEachMessageIsALineOfItsOwn)
{
    std::ostringstream err;
    DriveBoard board(err, false, {{"/dev/pts/3", ""}});
    board.start();
    cli::DriveLineProgress line(board, 0);
    cli::ProgressOutput progress(line, false);
    progress.phase("Bootloader: Erase Flash");
    progress.show(true);
    // Of the 26 values from 0 to 25 only 0, 10 and 20 may give a line.
    for (int percent = 0; percent <= 25; ++percent) {
        progress.set(percent);
    }
    board.message(0, "Flash-Erase langsam");
    // Starting the next phase writes the 100 % line of the erase phase, although the last value
    // set was 25.
    progress.phase("Bootloader: Write Flash");
    progress.show(false);
    EXPECT_EQ(err.str(), "/dev/pts/3: Bootloader: Erase Flash\n"
                         "/dev/pts/3: Bootloader: Erase Flash 0 %\n"
                         "/dev/pts/3: Bootloader: Erase Flash 10 %\n"
                         "/dev/pts/3: Bootloader: Erase Flash 20 %\n"
                         "/dev/pts/3: Flash-Erase langsam\n"
                         "/dev/pts/3: Bootloader: Erase Flash 100 %\n"
                         "/dev/pts/3: Bootloader: Write Flash\n");
}

TEST(DriveBoardTest, QuietOnlyMessagesAndEachNoticeOnceAreShown)
{
    std::ostringstream err;
    // The last argument switches the board to quiet. The raw bytes are compared below, so even on
    // a terminal no drive line and no cursor movement may be written.
    DriveBoard board(err, true, {{"/dev/pts/3", ""}, {"/dev/pts/4", ""}}, true);
    board.start();
    board.setPhase(0, "Bootloader: Erase Flash", 40);
    board.notice("Das Update wird zu Ende geführt.");
    board.message(1, "Bootloader nicht gefunden");
    // The repeated notice must leave no second line, even with a message in between.
    board.notice("Das Update wird zu Ende geführt.");
    EXPECT_EQ(err.str(), "Das Update wird zu Ende geführt.\n"
                         "/dev/pts/4: Bootloader nicht gefunden\n");
}

TEST(DriveBoardTest, LinesWrittenByManyDrivesAtOnceStayWhole)
{
    constexpr std::size_t kDrives = 8;
    constexpr int kLinesEach = 200;
    std::ostringstream err;
    std::vector<DriveBoard::Drive> drives;
    for (std::size_t i = 0; i < kDrives; ++i) {
        drives.push_back({"/dev/pts/" + std::to_string(i), ""});
    }
    DriveBoard board(err, false, drives);
    board.start();
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kDrives; ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        // Each thread has its own stream, so the board is what they share.
        threads.emplace_back([&board, i] {
            cli::DriveLineStream stream(board, i);
            for (int line = 0; line < kLinesEach; ++line) {
                stream << "message " << line << " of drive " << i << '\n';
            }
        });
    }
    // The text may be read only after every writer has ended, as the string stream itself has no
    // locking.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(err.str());
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        // The number after the prefix ends at the first character that is no digit, so
        // "/dev/pts/3: message 7 of drive 3" gives 3. A line mixed from two drives would disagree
        // with its own ending.
        const std::size_t drive = std::stoul(line.substr(std::string("/dev/pts/").size()));
        EXPECT_THAT(line, ::testing::EndsWith(" of drive " + std::to_string(drive))) << line;
        ++count;
    }
    // 8 drives with 200 lines each make 1600; a lost or split line changes the count.
    EXPECT_EQ(count, kDrives * kLinesEach);
}

} // namespace
} // namespace zelvano::test
