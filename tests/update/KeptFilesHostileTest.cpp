// The kept start words and the whole-file writes against a hostile folder: links planted under
// the names, FIFOs, devices, huge files. POSIX only.
#include "support/ScratchFolder.h"
#include "update/HexDump.h"
#include "update/MemoryImages.h"
#include "update/StartWordStore.h"
#include "update/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const BootloaderIdentity kBootloader{{0x00, 0x00, 0x20, 0x02, 0x01, 0xFF}, 7936};
const StartWords kWords{0x8A, 0x11, 0x9F, 0x2F, 0x00, 0x00, 0xFE, 0x3F};
constexpr const char* kCopyName = "start-words-0000200201FF-001F-8A119F2F0000FE3F.txt";
// Far below the memory a read of /dev/zero or of a huge file would take.
constexpr auto kAtOnce = 2s;

std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long peakMemoryKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Whatever stands under a copy's name, the search returns at once, takes no memory worth the name,
// and reports the name instead of trusting it.
TEST(KeptFilesHostile, AnythingButASmallRegularFileUnderACopysNameIsRefusedAtOnce)
{
    ScratchFolder scratch;
    const std::filesystem::path fifo = scratch.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path big = scratch.path() / "big";
    std::filesystem::resize_file(scratch.writeText("big", ""), std::uintmax_t{256} << 20);
    const std::filesystem::path good = scratch.path() / "good";
    ASSERT_EQ(StartWordStore(scratch.path() / "kept").keep(kBootloader, kWords), "");
    std::filesystem::copy_file(scratch.path() / "kept" / kCopyName, good);

    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& name)> plant;
    };
    const Case cases[] = {
        {"a link to a FIFO", [&](const auto& name) { std::filesystem::create_symlink(fifo, name); }},
        {"a FIFO", [&](const auto& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [&](const auto& name) { std::filesystem::create_symlink("/dev/zero", name); }},
        {"a link to a good copy", [&](const auto& name) { std::filesystem::create_symlink(good, name); }},
        {"a file of 256 MiB", [&](const auto& name) { std::filesystem::create_symlink(big, name); }},
        {"a huge file itself",
         [&](const auto& name) {
             std::ofstream(name).put('Z');
             std::filesystem::resize_file(name, std::uintmax_t{256} << 20);
         }},
        {"a folder", [&](const auto& name) { std::filesystem::create_directory(name); }},
    };
    const long memoryBefore = peakMemoryKb();
    int planted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = scratch.path() / ("case" + std::to_string(planted++));
        std::filesystem::create_directory(folder);
        c.plant(folder / kCopyName);
        const auto start = std::chrono::steady_clock::now();
        const KeptStartWords found = StartWordStore(folder).find(kBootloader);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kAtOnce);
        EXPECT_TRUE(found.copies.empty());
        ASSERT_EQ(found.refused.size(), 1u);
        EXPECT_NE(found.refused[0].find(kCopyName), std::string::npos);
    }
    EXPECT_LT(peakMemoryKb() - memoryBefore, 16 * 1024);
}

// A link planted under the final name is replaced, never written through; the copy is a regular
// file of this user's alone.
TEST(KeptFilesHostile, ALinkPlantedUnderTheNameIsReplacedNotWrittenThrough)
{
    ScratchFolder scratch;
    const std::filesystem::path victim = scratch.writeText("victim", "precious\n");
    const std::filesystem::path folder = scratch.path() / "state";
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink(victim, folder / kCopyName);

    ASSERT_EQ(StartWordStore(folder).keep(kBootloader, kWords), "");
    EXPECT_EQ(contentOf(victim), "precious\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / kCopyName));
    struct stat status {};
    ASSERT_EQ(::stat((folder / kCopyName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(StartWordStore(folder).find(kBootloader).copies, std::vector{kWords});
}

// Every write goes through a name of its own, so links planted ahead under the names an earlier
// version used (the copy's name, the process id and a counter) are never opened.
TEST(KeptFilesHostile, WritesNeverUseANameTakenBefore)
{
    ScratchFolder scratch;
    const std::filesystem::path victim = scratch.writeText("victim", "precious\n");
    const std::filesystem::path folder = scratch.path() / "state";
    std::filesystem::create_directory(folder);
    constexpr int kGuesses = 50;
    for (int i = 0; i < kGuesses; ++i) {
        const std::string guess =
            std::string(kCopyName) + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(i);
        std::filesystem::create_symlink(victim, folder / guess);
    }
    StartWords words = kWords;
    for (std::uint8_t i = 0; i < 20; ++i) {
        words[4] = i;
        ASSERT_EQ(StartWordStore(folder).keep(kBootloader, words), "");
    }
    EXPECT_EQ(contentOf(victim), "precious\n");
    EXPECT_EQ(StartWordStore(folder).find(kBootloader).copies.size(), 20u);
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++names;
    }
    EXPECT_EQ(names, kGuesses + 20u); // the guesses and the copies: nothing left over
}

TEST(KeptFilesHostile, AWriteThatCannotBeginSaysWhyAndLeavesNothing)
{
    ScratchFolder scratch;
    const std::filesystem::path missingFolder = scratch.path() / "gone" / "dump.hex";
    EXPECT_EQ(writeWholeFile(missingFolder, "new\n", Durability::PowerCut), "No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(missingFolder.parent_path()));
}

// A disk that fills up during the write (here: a file size limit, which fails a write the same
// way) leaves no part of a dump, and no older dump that would pass for this run's.
TEST(KeptFilesHostile, ADumpThatCannotBeWrittenWholeLeavesNothingUnderItsName)
{
    ScratchFolder scratch;
    std::ofstream(scratch.path() / "fwdump.hex") << "an older dump\n";
    const FlashImage flash;
    const EepromImage eeprom;
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string reason = writeUpdateDump(scratch.path(), "fwdump.hex", flash.bytes, eeprom.bytes);
        ::_exit(reason == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

} // namespace
} // namespace zelvano::test
