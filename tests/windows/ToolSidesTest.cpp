/*
 * Exercises the Windows sides of the command-line tools against real system objects: anonymous
 * pipes, a console and files in a scratch folder. Pipe feeds the line reader through a C
 * descriptor, and OwnConsole puts a console behind standard input for the selection guard; both
 * release in their destructors what they took. The remaining tests go through the file system and
 * check that log lines stay whole, that a reserved folder name is refused and that a failed open
 * gives a reason.
 */
#include "support/ScratchFolder.h"
#include "tools/cli/OutputErrors.h"
#include "tools/cli/RunLog.h"
#include "tools/common/ConsoleSelection.h"
#include "tools/common/TerminalLine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

std::string utf8(const std::filesystem::path& path)
{
    // u8string gives UTF-8 whatever the system's code page is. Its char8_t text does not convert
    // to std::string by itself, so it is copied character by character.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Both ends of an anonymous pipe, the reading one as a C descriptor as standard input would be.
struct Pipe {
    Pipe()
    {
        HANDLE readEnd = nullptr;
        EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
        // The descriptor takes over the read handle, so _close in the destructor closes both and
        // CloseHandle must not be called on it as well. _O_BINARY keeps the C runtime from
        // dropping carriage returns.
        readFd = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY);
    }
    ~Pipe()
    {
        // Null after closeWriteEnd, so the handle is not closed twice.
        if (writeEnd != nullptr) {
            CloseHandle(writeEnd);
        }
        _close(readFd);
    }
    void send(std::string_view text)
    {
        // WriteFile needs a place for the count because no overlapped structure is given. A failed
        // assertion leaves only this method, and the calling test runs on.
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(writeEnd, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    }
    void closeWriteEnd()
    {
        // This is the only write handle, so closing it lets the reader see the end of input once
        // the buffered bytes are read.
        CloseHandle(writeEnd);
        writeEnd = nullptr;
    }

    HANDLE writeEnd = nullptr;
    int readFd = -1;
};

TEST(WindowsLineReader, TakesOneLineWithoutItsCarriageReturnAndLeavesTheRest)
{
    Pipe pipe;
    // Both lines are in the pipe before the first read, so a reader that took more than its own
    // line would lose the start of "zweite".
    pipe.send("geheim\r\nzweite");
    const CancelToken stop;

    EXPECT_EQ(tools::readLineUnlessStopped(pipe.readFd, stop), "geheim");
    pipe.closeWriteEnd();
    // "zweite" has no line end; only the closed write end shows that it is complete.
    EXPECT_EQ(tools::readLineUnlessStopped(pipe.readFd, stop), "zweite");
    EXPECT_EQ(tools::readLineUnlessStopped(pipe.readFd, stop), std::nullopt);
}

TEST(WindowsLineReader, AStopEndsTheWaitForAnInputThatNeverComes)
{
    // The write end stays open and nothing is sent, so only the stop can end the wait.
    Pipe pipe;
    CancelToken stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop.cancel(2);
    });

    EXPECT_EQ(tools::readLineUnlessStopped(pipe.readFd, stop), std::nullopt);
    // The thread holds a reference to stop and must be finished before stop goes out of scope.
    stopper.join();
}

// Two processes' logs on one file are two handles; each line must land whole, none lost.
TEST(WindowsRunLog, LinesOfTwoWritersOnOneFileStayWhole)
{
    const ScratchFolder folder;
    // A name outside the system's 8-bit code page: the log is opened by its wide name.
    const std::filesystem::path file = folder.path() / std::filesystem::u8path("läufe.jsonl");
    const std::string path = utf8(file);
    std::string reason;
    std::optional<cli::RunLog> first = cli::RunLog::open(path, reason);
    std::optional<cli::RunLog> second = cli::RunLog::open(path, reason);
    ASSERT_TRUE(first && second) << reason;

    constexpr int kLinesEach = 200;
    // A failed append ends only the loop of its own writer; the count of lines at the end then
    // falls short as well.
    auto writeLines = [&](cli::RunLog& log, const std::string& device) {
        std::string why;
        for (int i = 0; i < kLinesEach; ++i) {
            cli::DriveReport report;
            report.device = device;
            // The filler makes each line over 100 characters long, so that mixed writes would
            // show.
            report.result = std::string(100, 'x');
            ASSERT_TRUE(log.append({"identify", "", "", "pc"}, report, std::chrono::system_clock::now(), why))
                << why;
        }
    };
    std::thread a([&] { writeLines(*first, "COM5"); });
    std::thread b([&] { writeLines(*second, "COM6"); });
    a.join();
    b.join();
    first.reset();
    second.reset();

    // Binary mode keeps a carriage return in the line, so "\r\n" line ends would fail the check
    // for the closing brace.
    std::ifstream written(file, std::ios::binary);
    std::string line;
    int lines = 0;
    while (std::getline(written, line)) {
        ++lines;
        EXPECT_TRUE(line.starts_with("{\"time\": ") && line.ends_with("}")) << line;
    }
    // Two writers with 200 lines each give 400; a lost line lowers the count.
    EXPECT_EQ(lines, 2 * kLinesEach);
}

// The process's console (one of its own when it has none), its input as standard input while the
// test runs.
class OwnConsole {
public:
    OwnConsole()
    {
        // AllocConsole fails when the process already has a console, and then the destructor must
        // not free it.
        m_allocated = AllocConsole() != 0;
        // CONIN$ names the console's input even when standard input is redirected. Changing the
        // mode needs write access too.
        m_input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        m_before = GetStdHandle(STD_INPUT_HANDLE);
        SetStdHandle(STD_INPUT_HANDLE, m_input);
    }
    ~OwnConsole()
    {
        // Standard input is put back first, so that it does not name a closed handle.
        SetStdHandle(STD_INPUT_HANDLE, m_before);
        CloseHandle(m_input);
        if (m_allocated) {
            FreeConsole();
        }
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    [[nodiscard]] DWORD mode() const
    {
        DWORD mode = 0;
        GetConsoleMode(m_input, &mode);
        return mode;
    }
    [[nodiscard]] bool setMode(DWORD mode) const { return SetConsoleMode(m_input, mode) != 0; }

private:
    HANDLE m_input = INVALID_HANDLE_VALUE;
    HANDLE m_before = nullptr;
    bool m_allocated = false;
};

TEST(WindowsConsoleSelection, QuickEditIsOffWhileTheGuardLivesAndComesBackAfter)
{
    const OwnConsole console;
    // Also the probe for a console: without one the handle is invalid and setting any mode fails.
    if (!console.setMode(ENABLE_LINE_INPUT)) {
        GTEST_SKIP() << "no console to be had here (wine without a terminal gives none)";
    }
    // Quick edit is changed only when ENABLE_EXTENDED_FLAGS is given with it.
    ASSERT_TRUE(console.setMode(ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS | ENABLE_LINE_INPUT |
                                ENABLE_ECHO_INPUT));
    {
        const tools::ConsoleSelectionOff off;
        EXPECT_EQ(console.mode() & ENABLE_QUICK_EDIT_MODE, 0u);
        EXPECT_NE(console.mode() & ENABLE_ECHO_INPUT, 0u) << "only the selection changes";
    }
    // The guard's destructor ran at the end of the inner block.
    EXPECT_NE(console.mode() & ENABLE_QUICK_EDIT_MODE, 0u);
}

// "C:\dumps\COM5" would open the serial port; the folder is refused before anything is made.
TEST(WindowsDumpFolder, AReservedDeviceNameIsRefusedInGermanAndNothingIsMade)
{
    const ScratchFolder folder;
    const std::string dumps = utf8(folder.path() / "Abzüge" / "COM5");
    EXPECT_EQ(cli::prepareFolder(dumps),
              "Der Ordner " + dumps +
                  " kann nicht angelegt werden: \"COM5\" ist unter Windows der Name "
                  "eines Geräts (CON, PRN, AUX, NUL, COM1 bis COM9, LPT1 bis LPT9) "
                  "und kein Ordnername");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Abzüge"));
    // Only COM1 to COM9 are refused, so a check for names that merely begin with "COM1" would fail
    // here. An empty text means success.
    EXPECT_EQ(cli::prepareFolder(utf8(folder.path() / "Abzüge" / "COM15")), "");
}

TEST(WindowsRunLog, AFolderThatIsNotThereGivesTheSystemsReason)
{
    const ScratchFolder folder;
    std::string reason;
    EXPECT_FALSE(cli::RunLog::open(utf8(folder.path() / "fehlt" / "log.jsonl"), reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
} // namespace zelvano::test
