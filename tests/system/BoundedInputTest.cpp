// The files of outside input as the real programs read them (the password, the firmware file, the
// packer's images) from every kind of input a user or a script can hand them: each ends at once
// with its reason, however much the input could give.
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kMkfwProgram = ZELVANO_MKFW_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
const std::filesystem::path kDemoSources = ZELVANO_DEMO_SOURCES;
constexpr int kPasswordExit = 7;
// Only a guard against a hang: every case ends in well under a second.
constexpr auto kEnd = 10s;
constexpr std::uintmax_t kHugeBytes = std::uintmax_t{300} << 20;

class BoundedInput : public ::testing::Test {
protected:
    std::filesystem::path privateFile(const char* name, const std::string& text, mode_t mode = 0600) const
    {
        const std::filesystem::path path = scratch / name;
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::filesystem::path hugeFile() const
    {
        const std::filesystem::path path = privateFile("huge", "");
        std::filesystem::resize_file(path, kHugeBytes);
        return path;
    }

    std::filesystem::path fifo() const
    {
        const std::filesystem::path path = scratch / "fifo";
        ::mkfifo(path.c_str(), 0600);
        return path;
    }

    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
};

std::vector<std::string> checkWith(const std::filesystem::path& passwordFile)
{
    return {"firmware", "check", kDemoFile.string(), "--password-file", passwordFile.string()};
}

TEST_F(BoundedInput, EveryEndlessOrHugeInputIsRefusedAtOnceWithItsReason)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        InputKind input;
        std::string inputText;
        const char* reason;
    };
    const Case cases[] = {
        {"--password-file /dev/zero", checkWith("/dev/zero"), InputKind::Nothing, "",
         "Die Passwortdatei /dev/zero ist keine gewöhnliche Datei, keine Pipe und kein Terminal"},
        {"--password-file of a FIFO no program writes to", checkWith(fifo()), InputKind::Nothing, "",
         "ist eine Pipe, in die kein Programm schreibt"},
        {"--password-file of 300 MB", checkWith(hugeFile()), InputKind::Nothing, "",
         "ist zu lang: ihre erste Zeile (das Passwort) endet nicht in den ersten 4096 Bytes"},
        {"standard input from /dev/zero",
         {"firmware", "check", kDemoFile.string()},
         InputKind::Path,
         "/dev/zero",
         "Die Passworteingabe ist zu lang"},
        {"standard input from 300 MB",
         {"firmware", "check", kDemoFile.string()},
         InputKind::Path,
         hugeFile().string(),
         "Die Passworteingabe ist zu lang"},
        {"the packer's --password-file /dev/zero",
         {"--flash", (kDemoSources / "flash.hex").string(), "--eeprom",
          (kDemoSources / "eeprom.hex").string(), "--output", (scratch / "out.bin").string(),
          "--password-file", "/dev/zero"},
         InputKind::Nothing,
         "",
         "keine gewöhnliche Datei, keine Pipe und kein Terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool packer = c.arguments.front() == "--flash";
        CliProcess program(packer ? kMkfwProgram : kCliProgram, c.arguments, scratch, c.input, c.inputText);
        const std::optional<ProcessEnd> end = program.waitForEnd(kEnd);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(kPasswordExit)) << program.err();
        EXPECT_THAT(program.err(), HasSubstr(c.reason));
        EXPECT_FALSE(std::filesystem::exists(scratch / "out.bin"));
    }
}

// The friendly forms beside them: a private file, one others may read (taken, with a warning), a
// FIFO whose writer comes a moment after the program opened it, the first line of a huge file.
TEST_F(BoundedInput, EveryFriendlyInputGivesThePassword)
{
    struct Case {
        const char* what;
        std::function<std::filesystem::path()> file;
        bool warned;
    };
    std::thread writer;
    const Case cases[] = {
        {"a private file", [&] { return privateFile("private", "vexlo\n"); }, false},
        {"a file others may read", [&] { return privateFile("shared", "vexlo\n", 0644); }, true},
        {"a huge file whose first line is the password",
         [&] {
             const std::filesystem::path path = hugeFile();
             std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "vexlo\n";
             return path;
         },
         false},
        {"a FIFO whose writer comes later",
         [&] {
             const std::filesystem::path path = fifo();
             writer = std::thread([path] {
                 std::this_thread::sleep_for(100ms);
                 std::ofstream(path) << "vexlo\n";
             });
             return path;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliProcess program(kCliProgram, checkWith(c.file()), scratch);
        const std::optional<ProcessEnd> end = program.waitForEnd(kEnd);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(0)) << program.err();
        EXPECT_THAT(program.out(), HasSubstr("password: ok"));
        EXPECT_EQ(program.err().find("ist für andere lesbar (Modus 0644)") != std::string::npos, c.warned)
            << program.err();
    }
    writer.join();
}

// A pipe whose writer holds it open and says nothing is waited for, until a stop signal ends it.
TEST_F(BoundedInput, AStopSignalEndsTheWaitForASilentWriter)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::filesystem::path path = fifo();
        // Read and write: the open does not wait for a reader, and this test is the silent writer.
        const int silentWriter = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(silentWriter, 0);
        CliProcess program(kCliProgram, checkWith(path), scratch);
        EXPECT_FALSE(program.waitForEnd(1s).has_value()) << "ended without a stop: " << program.err();
        program.signal(signal);
        const std::optional<ProcessEnd> end = program.waitForEnd(kEnd);
        ::close(silentWriter);
        std::filesystem::remove(path);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(128 + signal)) << program.err();
    }
}

// The firmware file of an update of several drives is hashed for the record before it is read:
// only a regular file is, so a device or a FIFO is refused as the one drive's update refuses it.
// The packer's images are read up to a bound far above any image's size.
TEST_F(BoundedInput, FirmwareFilesAndImagesThatNeverEndAreRefusedAtOnce)
{
    const std::filesystem::path password = privateFile("password", "vexlo\n");
    struct Case {
        const char* what;
        std::filesystem::path program;
        std::vector<std::string> arguments;
        int exitCode;
        const char* reason;
    };
    const Case cases[] = {
        {"several drives from /dev/zero",
         kCliProgram,
         {"--port", "/dev/pts/9998", "--port", "/dev/pts/9999", "firmware", "update", "/dev/zero", "--yes",
          "--password-file", password.string()},
         6,
         "Firmwaredatei nicht gefunden"},
        {"several drives from a FIFO",
         kCliProgram,
         {"--port", "/dev/pts/9998", "--port", "/dev/pts/9999", "firmware", "update", fifo().string(),
          "--yes", "--password-file", password.string()},
         6,
         "Firmwaredatei nicht gefunden"},
        {"a flash image of 300 MB",
         kMkfwProgram,
         {"--flash", hugeFile().string(), "--eeprom", (kDemoSources / "eeprom.hex").string(), "--output",
          (scratch / "out.bin").string(), "--password-file", password.string()},
         6,
         "larger than"},
        {"a flash image from /dev/zero",
         kMkfwProgram,
         {"--flash", "/dev/zero", "--eeprom", (kDemoSources / "eeprom.hex").string(), "--output",
          (scratch / "out.bin").string(), "--password-file", password.string()},
         6,
         "not a readable file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliProcess program(c.program, c.arguments, scratch);
        const std::optional<ProcessEnd> end = program.waitForEnd(kEnd);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(c.exitCode)) << program.err();
        EXPECT_THAT(program.err(), HasSubstr(c.reason));
    }
}

} // namespace
} // namespace zelvano::test
