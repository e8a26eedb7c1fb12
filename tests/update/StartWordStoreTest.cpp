#include "update/StartWordStore.h"
#include "support/ScratchFolder.h"
#include "update/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelvano::test {
namespace {

const BootloaderIdentity kBootloader{{0x00, 0x00, 0x20, 0x02, 0x01, 0xFF}, 7936};
const StartWords kWords{0x8A, 0x11, 0x9F, 0x2F, 0x00, 0x00, 0xFF, 0x3F};

TEST(StartWordStore, KeepsTheWordsForTheBootloaderTheyWereReadThrough)
{
    ScratchFolder scratch;
    const StartWordStore store(scratch.path() / "state" / "zelvano");
    ASSERT_TRUE(store.keep(kBootloader, kWords));

    EXPECT_EQ(StartWordStore(scratch.path() / "state" / "zelvano").find(kBootloader), kWords);
    BootloaderIdentity otherVersion = kBootloader;
    otherVersion.versionBytes[3] = 0x03;
    BootloaderIdentity otherSize = kBootloader;
    otherSize.applicationWords = 8192;
    EXPECT_EQ(store.find(otherVersion), std::nullopt);
    EXPECT_EQ(store.find(otherSize), std::nullopt);

    StartWords newer = kWords;
    newer[0] = 0x01;
    ASSERT_TRUE(store.keep(kBootloader, newer));
    EXPECT_EQ(store.find(kBootloader), newer);
}

// A program killed while it writes leaves the finished copy or none; only finished copies count.
TEST(StartWordStore, LeavesOnlyWholeCopiesAndTakesNoDamagedOne)
{
    ScratchFolder scratch;
    const StartWordStore store(scratch.path());
    ASSERT_TRUE(store.keep(kBootloader, kWords));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);

    for (const char* damaged : {"8A119F2F0000FF3", "8A119F2F0000FF3G", "", "8A119F2F0000FF3F00"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(files[0], std::ios::trunc) << damaged << '\n';
        EXPECT_EQ(store.find(kBootloader), std::nullopt);
    }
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
    ASSERT_TRUE(store.keep(kBootloader, kWords));

    std::atomic<int> failedKeeps{0};
    std::atomic<int> wrongFinds{0};
    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            wrongFinds += store.find(kBootloader) == kWords ? 0 : 1;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const BootloaderIdentity& identity = w % 2 == 0 ? kBootloader : otherBootloader;
            for (int round = 0; round < kRounds; ++round) {
                failedKeeps += store.keep(identity, kWords) ? 0 : 1;
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    writing = false;
    reader.join();

    EXPECT_EQ(failedKeeps, 0);
    EXPECT_EQ(wrongFinds, 0);
    EXPECT_EQ(store.find(otherBootloader), kWords);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST(StartWordStore, AFolderThatCannotBeMadeKeepsNothing)
{
    ScratchFolder scratch;
    const std::filesystem::path blocker = scratch.writeText("not-a-folder", "x");
    const StartWordStore store(blocker / "zelvano");
    EXPECT_FALSE(store.keep(kBootloader, kWords));
    EXPECT_EQ(store.find(kBootloader), std::nullopt);
}

// Sets or clears variables for one test and puts them back afterwards.
class Environment {
public:
    void set(const char* name, const char* value)
    {
        const char* before = std::getenv(name);
        m_saved.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        assign(name, value);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            assign(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
        }
    }

private:
    static void assign(const char* name, const char* value)
    {
#if defined(_WIN32)
        // An empty value removes the variable there, so "empty" and "unset" are one case.
        ::_putenv_s(name, value ? value : "");
#else
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

#if defined(_WIN32)
constexpr const char* kStateVariable = "LOCALAPPDATA";
constexpr const char* kHomeVariable = "USERPROFILE";
#else
constexpr const char* kStateVariable = "XDG_STATE_HOME";
constexpr const char* kHomeVariable = "HOME";
#endif

TEST(StateFolder, IsTheUsersStateLocationOrItsDefaultUnderHome)
{
    struct Case {
        const char* stateHome;
        const char* home;
        std::optional<std::filesystem::path> folder;
    };
    const Case cases[] = {
#if defined(_WIN32)
        {"D:\\state", "C:\\Users\\tech", "D:\\state\\zelvano"},
        {nullptr, "C:\\Users\\tech", "C:\\Users\\tech\\AppData\\Local\\zelvano"},
        {"", "C:\\Users\\tech", "C:\\Users\\tech\\AppData\\Local\\zelvano"},
        {"relative\\state", "C:\\Users\\tech", "C:\\Users\\tech\\AppData\\Local\\zelvano"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
#else
        {"/srv/state", "/home/tech", "/srv/state/zelvano"},
        {nullptr, "/home/tech", "/home/tech/.local/state/zelvano"},
        {"", "/home/tech", "/home/tech/.local/state/zelvano"},
        {"relative/state", "/home/tech", "/home/tech/.local/state/zelvano"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stateHome ? c.stateHome : "(unset)") + ", " +
                     (c.home ? c.home : "(unset)"));
        Environment environment;
        environment.set(kStateVariable, c.stateHome);
        environment.set(kHomeVariable, c.home);
        EXPECT_EQ(userStateFolder(), c.folder);
    }
}

} // namespace
} // namespace zelvano::test
