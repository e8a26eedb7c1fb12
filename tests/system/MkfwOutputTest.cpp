// zelvano-mkfw's output as a real process writes it: whole or not at all, never through a link,
// readable as the umask says but never writable by others.
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"
#include "update/FirmwareFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kMkfwProgram = ZELVANO_MKFW_PROGRAM;
const std::filesystem::path kDemoSources = ZELVANO_DEMO_SOURCES;
constexpr int kNotWritten = 6;
constexpr auto kEnd = 10s;

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MkfwOutput : public ::testing::Test {
protected:
    std::vector<std::string> packing(const std::filesystem::path& output) const
    {
        const std::filesystem::path password = scratch / "password.txt";
        std::ofstream(password) << "vexlo\n";
        ::chmod(password.c_str(), 0600);
        return {"--flash",         (kDemoSources / "flash.hex").string(),
                "--eeprom",        (kDemoSources / "eeprom.hex").string(),
                "--password-file", password.string(),
                "--output",        output.string()};
    }

    // The packer started by a shell that first sets what the test needs (a umask, a size limit).
    std::optional<ProcessEnd> packWithShell(const std::string& setUp, const std::filesystem::path& output)
    {
        std::vector<std::string> arguments{"-c", setUp + "; exec \"$0\" \"$@\"", kMkfwProgram.string()};
        const std::vector<std::string> rest = packing(output);
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        CliProcess shell("/bin/sh", arguments, scratch);
        std::optional<ProcessEnd> end = shell.waitForEnd(kEnd);
        err = shell.err();
        return end;
    }

    // Nothing but what the test put there and the output: no part of a write is left behind.
    [[nodiscard]] std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".")) {
                names.push_back(name);
            }
        }
        return names;
    }

    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
    std::string err;
};

TEST_F(MkfwOutput, ALinkUnderTheOutputNameIsReplacedAndItsTargetLeftAlone)
{
    const std::filesystem::path victim = scratch / "victim";
    std::ofstream(victim) << "precious\n";
    const std::filesystem::path output = scratch / "out.bin";
    std::filesystem::create_symlink(victim, output);
    const std::optional<ProcessEnd> end = packWithShell("umask 022", output);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << err;
    EXPECT_EQ(contentOf(victim), "precious\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(output)));
    EXPECT_TRUE(openFirmwareFile(output).has_value());
}

TEST_F(MkfwOutput, TheModeFollowsTheUmaskButNeverLetsOthersWrite)
{
    struct Case {
        const char* umask;
        std::filesystem::perms mode;
    };
    using P = std::filesystem::perms;
    const Case cases[] = {
        {"000", P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read},
        {"022", P::owner_read | P::owner_write | P::group_read | P::others_read},
        {"077", P::owner_read | P::owner_write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        const std::filesystem::path output = scratch / (std::string("umask-") + c.umask + ".bin");
        const std::optional<ProcessEnd> end = packWithShell(std::string("umask ") + c.umask, output);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(0)) << err;
        EXPECT_EQ(std::filesystem::status(output).permissions(), c.mode);
    }
}

// A file size limit stands in for a full disk: the write fails half way through the file.
TEST_F(MkfwOutput, AWriteThatFailsHalfWayKeepsTheOldFileAndLeavesNothing)
{
    const std::filesystem::path output = scratch / "out.bin";
    const std::string old(4000, 'o');
    std::ofstream(output, std::ios::binary) << old;
    // 16 blocks of 512 bytes (or of 1024, as some shells count): less than the 16864 of a file.
    const std::optional<ProcessEnd> end = packWithShell("trap '' XFSZ; ulimit -f 16", output);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(kNotWritten)) << err;
    EXPECT_THAT(err, HasSubstr("out.bin: cannot be written (File too large)"));
    EXPECT_EQ(contentOf(output), old);
    EXPECT_TRUE(leftovers().empty());
}

} // namespace
} // namespace zelvano::test
