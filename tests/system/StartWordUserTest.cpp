// The kept start words for a technician who is not root, with zelvano-cli run as that user: the
// user's own copy is trusted and written back, a copy root left in the user's folder is not, and a
// copy the update keeps belongs to the user.
#include "system/support/CliProcess.h"
#include "system/support/UpdateFixture.h"
#include "update/StartWordStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
constexpr unsigned kUser = 65534;
constexpr int kBootloaderExit = 9;

class StartWordsOfAUser : public UpdateTest {
protected:
    // The user's home with its state folder, and what the user's update needs to read.
    void prepareHome()
    {
        std::filesystem::permissions(scratch.path(), std::filesystem::perms::owner_all |
                                                         std::filesystem::perms::group_exec |
                                                         std::filesystem::perms::others_exec);
        std::filesystem::create_directories(stateFolder());
        for (const std::filesystem::path& owned :
             {home(), home() / ".local", home() / ".local" / "state", stateFolder()}) {
            ASSERT_EQ(::chown(owned.c_str(), kUser, kUser), 0);
            ASSERT_EQ(::chmod(owned.c_str(), 0700), 0);
        }
        std::ofstream(home() / "pw.txt") << "vexlo\n";
        ASSERT_EQ(::chown((home() / "pw.txt").c_str(), kUser, kUser), 0);
        ASSERT_EQ(::chmod((home() / "pw.txt").c_str(), 0600), 0);
        ASSERT_EQ(::chmod(firmwareFile.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(sim->slavePath().c_str(), 0666), 0);
    }

    [[nodiscard]] std::filesystem::path home() const { return scratch.path() / "home"; }
    [[nodiscard]] std::filesystem::path stateFolder() const
    {
        return home() / ".local" / "state" / "zelvano";
    }

    // zelvano-cli's update as the user; its exit code.
    std::optional<int> updateAsTheUser()
    {
        // A drive that has just restarted first lets the bytes of its last frame age out.
        std::this_thread::sleep_for(150ms);
        ::setenv("HOME", home().c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("XDG_DATA_HOME");
        const std::string id = std::to_string(kUser);
        process = std::make_unique<CliProcess>(
            "/usr/bin/setpriv",
            std::vector<std::string>{"--reuid", id, "--regid", id, "--clear-groups", kCliProgram.string(),
                                     "--port", sim->slavePath(), "firmware", "update", firmwareFile.string(),
                                     "--yes", "--password-file", (home() / "pw.txt").string(), "--dump-dir",
                                     stateFolder().string()},
            scratch.path());
        const std::optional<ProcessEnd> end = process->waitForEnd(60s);
        return end ? end->exitCode : std::nullopt;
    }

    std::unique_ptr<CliProcess> process;
};

TEST_F(StartWordsOfAUser, TrustsOnlyTheUsersOwnCopies)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can run the update as another user";
    }
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const std::filesystem::path rootsCopy =
        std::filesystem::directory_iterator(*rig->folders.stateFolder)->path();
    prepareHome();

    // A drive whose words are whole: the user's update keeps the user's own copy.
    ASSERT_EQ(updateAsTheUser(), std::optional<int>(0)) << process->err();
    const std::filesystem::path usersCopy = stateFolder() / rootsCopy.filename();
    struct stat copy {};
    ASSERT_EQ(::stat(usersCopy.c_str(), &copy), 0) << process->err();
    EXPECT_EQ(copy.st_uid, kUser);
    EXPECT_EQ(copy.st_mode & 022, 0u);

    // A drive cut off after the erase: the user's copy puts the jump back.
    const FlashImage updated = sim->flash();
    (void)cutOffAfterTheFirstErase();
    EXPECT_EQ(updateAsTheUser(), std::optional<int>(0)) << process->err();
    EXPECT_EQ(firstDifference(sim->flash().bytes, updated.bytes), "");

    // The same copy left there by root is not the user's: nothing is erased.
    ASSERT_EQ(::chown(usersCopy.c_str(), 0, 0), 0);
    const FlashImage cutOff = cutOffAfterTheFirstErase();
    sim->clearRequests();
    EXPECT_EQ(updateAsTheUser(), std::optional<int>(kBootloaderExit)) << process->err();
    EXPECT_NE(process->err().find("Startwörter des Geräts gelöscht"), std::string::npos) << process->err();
    EXPECT_EQ(firstDifference(sim->flash().bytes, cutOff.bytes), "");
}

} // namespace
} // namespace zelvano::test
