/*
 * Exercises the store that keeps a drive's start words as small text files, one for each pair of
 * bootloader and words. keep() gives an empty string on success and a reason otherwise, while
 * find() sorts the files in the folder into usable copies and refused ones. The tests keep or
 * plant files, then compare copies, refusals and folder listings, also with several threads on one
 * store. The last part drives userStateFolder() through the process's environment.
 */
#include "update/StartWordStore.h"
#include "support/ScratchFolder.h"
#include "update/Crc16.h"
#include "update/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

// 7936 is 0x1F00; names and lines carry its low byte first, hence 001F.
const BootloaderIdentity kBootloader{{0x00, 0x00, 0x20, 0x02, 0x01, 0xFF}, 7936};
const StartWords kWords{0x8A, 0x11, 0x9F, 0x2F, 0x00, 0x00, 0xFE, 0x3F};
// Differs from kWords in the last word alone, 2810 instead of 3FFE, so both sets share a
// bootloader and need separate files. The 3FFE in kWords is one bit away from the erased 3FFF and
// counts as programmed.
const StartWords kOtherWords{0x8A, 0x11, 0x9F, 0x2F, 0x00, 0x00, 0x10, 0x28};
// The name and the line docs/firmware-update.md gives for kWords under kBootloader.
constexpr const char* kCopyName = "start-words-0000200201FF-001F-8A119F2F0000FE3F.txt";

std::string copyLine(const char* words, std::uint16_t check)
{
    // With sixteen word digits the line takes 45 characters and the newline is the last of them,
    // so it fits. The words start at index 23 and the check value at index 40, positions that the
    // refusal cases below cut and patch by number.
    char line[64];
    std::snprintf(line, sizeof line, "ZSW1 0000200201FF 001F %s %04X\n", words, check);
    return line;
}

// The check value computed here from the bytes docs/firmware-update.md names, not by the store.
std::uint16_t checkOf(const StartWords& words)
{
    Crc16 crc;
    crc.update(kBootloader.versionBytes.data(), kBootloader.versionBytes.size());
    // The size 7936 with its low byte first. It is fixed here, so the result holds for kBootloader
    // only.
    const std::uint8_t size[2] = {0x00, 0x1F};
    crc.update(size, sizeof size);
    crc.update(words.data(), words.size());
    return crc.value();
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    // The order of the entries is unspecified, so callers compare counts or look at each file by
    // itself. A missing folder makes the iterator throw.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

std::string contentOf(const std::filesystem::path& file)
{
    // Binary mode keeps the newline as the single byte that was written, so the comparison with
    // copyLine() also holds on Windows.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartWordStore, KeepsEachSetOfWordsReadThroughABootloaderBesideTheOthers)
{
    ScratchFolder scratch;
    const StartWordStore store(scratch.path() / "state" / "zelvano");
    ASSERT_EQ(store.keep(kBootloader, kWords), "");
    EXPECT_EQ(contentOf(store.folder() / kCopyName), copyLine("8A119F2F0000FE3F", checkOf(kWords)));

    // A second store object on the same folder shows that the copy comes from the disk and not
    // from the memory of the first.
    const KeptStartWords found = StartWordStore(scratch.path() / "state" / "zelvano").find(kBootloader);
    EXPECT_EQ(found.copies, std::vector{kWords});
    EXPECT_TRUE(found.refused.empty());
    BootloaderIdentity otherVersion = kBootloader;
    // Changing either the version or the size alone must already hide the copy, since find()
    // answers for one exact bootloader.
    otherVersion.versionBytes[3] = 0x03;
    BootloaderIdentity otherSize = kBootloader;
    otherSize.applicationWords = 8192;
    EXPECT_TRUE(store.find(otherVersion).copies.empty());
    EXPECT_TRUE(store.find(otherSize).copies.empty());

    // A second drive of the same bootloader with other words: both copies stay, neither replaced.
    ASSERT_EQ(store.keep(kBootloader, kOtherWords), "");
    ASSERT_EQ(store.keep(kBootloader, kWords), "");
    // The order follows the file names, not the time of keeping: ...00001028 sorts before
    // ...0000FE3F, although kWords was kept first and last. Keeping kWords twice still leaves one
    // file for it.
    EXPECT_EQ(store.find(kBootloader).copies, (std::vector{kOtherWords, kWords}));
    EXPECT_EQ(filesIn(store.folder()).size(), 2u);
}

TEST(StartWordStore, NeverKeepsWordsThatAreNoJump)
{
    ScratchFolder scratch;
    const StartWordStore store(scratch.path());
    const StartWords erased{0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F};
    // The same erased memory with the two unused top bits read as ones, FFFF instead of 3FFF.
    const StartWords erasedAllBits{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const StartWords zeros{};
    for (const StartWords& words : {erased, erasedAllBits, zeros}) {
        EXPECT_NE(store.keep(kBootloader, words), "");
    }
    // The scratch folder is the store's own folder, so a file begun and then abandoned would show
    // up here too.
    EXPECT_TRUE(filesIn(scratch.path()).empty());
}

// Only a whole copy of the current form, for this bootloader, whose check value holds, is trusted;
// every other file under a copy's name is reported and left alone.
TEST(StartWordStore, RefusesEveryCopyThatCannotBeTrusted)
{
    const StartWords erased{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const StartWords zeros{};
    struct Case {
        const char* what;
        std::string name;
        std::string text;
    };
    const std::string good = copyLine("8A119F2F0000FE3F", checkOf(kWords));
    std::string flipped = good;
    // Index 24 is the second digit of the words: 8A turns into 89 while the check value still
    // belongs to 8A.
    flipped[24] = '9';
    // Most rows break one thing only. The erased and zero words carry a matching name and check
    // value, so nothing but the judgement of the words can refuse them. Thirty characters end in
    // the middle of the words, and substr(40) is the check value with its newline.
    const Case cases[] = {
        {"a word changed, check value kept", kCopyName, flipped},
        {"check value off by one", kCopyName, copyLine("8A119F2F0000FE3F", checkOf(kWords) ^ 1)},
        {"erased words with a right check value", "start-words-0000200201FF-001F-FFFFFFFFFFFFFFFF.txt",
         copyLine("FFFFFFFFFFFFFFFF", checkOf(erased))},
        {"zeros with a right check value", "start-words-0000200201FF-001F-0000000000000000.txt",
         copyLine("0000000000000000", checkOf(zeros))},
        {"cut short", kCopyName, good.substr(0, 30)},
        {"empty", kCopyName, ""},
        {"longer", kCopyName, good + "x"},
        {"lower-case digits", kCopyName, "ZSW1 0000200201ff 001f 8a119f2f0000ff3f " + good.substr(40)},
        {"another form", kCopyName, "ZSW2" + good.substr(4)},
        {"the earlier form without a check value", "start-words-0000200201FF-001F.txt", "8A119F2F0000FE3F\n"},
        {"another bootloader's copy under this one's name", kCopyName,
         "ZSW1 0000200301FF 001F 8A119F2F0000FE3F " + good.substr(40)},
        {"a right copy under other words' name", "start-words-0000200201FF-001F-8A119F2F00001028.txt", good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the single refusal counted below can only come from
        // this file.
        ScratchFolder scratch;
        scratch.writeText(c.name, c.text);
        const KeptStartWords found = StartWordStore(scratch.path()).find(kBootloader);
        EXPECT_TRUE(found.copies.empty());
        ASSERT_EQ(found.refused.size(), 1u);
        EXPECT_NE(found.refused[0].find(c.name), std::string::npos) << found.refused[0];
    }
}

TEST(StartWordStore, AFolderThatCannotBeMadeKeepsNothingAndSaysWhy)
{
    ScratchFolder scratch;
    const std::filesystem::path blocker = scratch.writeText("not-a-folder", "x");
    // A folder below a regular file cannot be created even by root, whom folder modes would not
    // stop.
    const StartWordStore store(blocker / "zelvano");
    EXPECT_NE(store.keep(kBootloader, kWords), "");
    EXPECT_NE(store.checkWritable(), "");
    EXPECT_TRUE(store.find(kBootloader).copies.empty());
    EXPECT_EQ(StartWordStore(scratch.path() / "fresh").checkWritable(), "");
    // The listing would throw if checkWritable() had not created the missing folder, and it must
    // not leave a trial file in it.
    EXPECT_TRUE(filesIn(scratch.path() / "fresh").empty());
}

// Drives of one bootloader updated at once keep the same copy at the same time, drives of others
// their own beside it; a reader meanwhile always finds a whole copy.
TEST(StartWordStore, WritersAtTheSameTimeEachLeaveAWholeCopy)
{
    constexpr int kWriters = 4;
    constexpr int kRounds = 300;
    ScratchFolder scratch;
    const StartWordStore store(scratch.path());
    BootloaderIdentity otherBootloader = kBootloader;
    otherBootloader.versionBytes[3] = 0x03;
    // Kept before the reader starts, so an empty result is wrong from its first look on. A failing
    // ASSERT returns from the test, which is harmless here but would destroy a joinable thread,
    // and so end the process, once threads run.
    ASSERT_EQ(store.keep(kBootloader, kWords), "");

    std::atomic<int> failedKeeps{0};
    std::atomic<int> wrongFinds{0};
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            const KeptStartWords found = store.find(kBootloader);
            wrongFinds += found.copies == std::vector{kWords} && found.refused.empty() ? 0 : 1;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop changes it while the thread runs. Writers 0 and
        // 2 share one bootloader, 1 and 3 the other, so each file has two rivals writing it.
        writers.emplace_back([&, w] {
            const BootloaderIdentity& identity = w % 2 == 0 ? kBootloader : otherBootloader;
            for (int round = 0; round < kRounds; ++round) {
                failedKeeps += store.keep(identity, kWords).empty() ? 0 : 1;
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Cleared only after the writers are joined, so the reader keeps looking until the last keep()
    // is done.
    writing = false;
    reader.join();

    EXPECT_EQ(failedKeeps, 0);
    EXPECT_EQ(wrongFinds, 0);
    EXPECT_EQ(store.find(otherBootloader).copies, std::vector{kWords});
    for (const std::filesystem::path& file : filesIn(scratch.path())) {
        EXPECT_EQ(file.extension(), ".txt") << file;
    }
    // 1200 calls of keep() on two bootloaders end in two files, one each.
    EXPECT_EQ(filesIn(scratch.path()).size(), 2u);
}

// On Windows the state folder is the known folder of local application data whatever the
// environment says (tests/update/UserFoldersTest.cpp).
#if !defined(_WIN32)
// Sets or clears variables for one test and puts them back afterwards.
class Environment {
public:
    void set(const char* name, const char* value)
    {
        // getenv() points into the environment, which assign() may change, so the old value is
        // copied into m_saved first.
        const char* before = std::getenv(name);
        m_saved.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        assign(name, value);
    }
    ~Environment()
    {
        // Undone backwards, so a variable set twice ends at its first value: a, then b, then c
        // saves a and b, and puts back b, then a.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            assign(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
        }
    }

private:
    static void assign(const char* name, const char* value)
    {
        // Null removes the variable, while an empty string leaves it set but empty; the cases
        // below need both.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

constexpr const char* kStateVariable = "XDG_STATE_HOME";
constexpr const char* kHomeVariable = "HOME";

TEST(StateFolder, IsTheUsersStateLocationOrItsDefaultUnderHome)
{
    struct Case {
        const char* stateHome;
        const char* home;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
        {"/srv/state", "/home/tech", "/srv/state/zelvano"},
        {nullptr, "/home/tech", "/home/tech/.local/state/zelvano"},
        {"", "/home/tech", "/home/tech/.local/state/zelvano"},
        {"relative/state", "/home/tech", "/home/tech/.local/state/zelvano"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from null, so unset variables get a text of their own.
        SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + ", " +
                     (c.home ? c.home : "(unset)"));
        Environment environment;
        environment.set(kStateVariable, c.stateHome);
        environment.set(kHomeVariable, c.home);
        EXPECT_EQ(userStateFolder(), c.folder);
    }
}
#endif

} // namespace
} // namespace zelvano::test
