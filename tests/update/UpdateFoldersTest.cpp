/*
 * Checks where an update puts its firmware and its dumps: beside the program, or in the user's
 * folders when the program's folder cannot be written. The fixture builds a scratch tree with only
 * the program folder in it, so each test can tell which folders the code under test created. The
 * remaining tests cover the demo firmware of an installed program and the question whether a
 * folder belongs to the system.
 */
#include "update/UpdateFolders.h"
#include "update/SystemFolders.h"
#include "update/UserFolders.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zelvano {
namespace {

// A program folder and a home for the user's folders, both scratch.
class UpdateFolderChoice : public ::testing::Test {
protected:
    UpdateFolderChoice() { std::filesystem::create_directories(m_program); }
    // remove_all() deletes a symbolic link itself and does not follow it, which matters because
    // one test links into /usr/bin.
    ~UpdateFolderChoice() override { std::filesystem::remove_all(m_root); }

    static std::filesystem::path scratchRoot()
    {
        // A random name keeps test processes that run at the same time out of each other's tree.
        std::random_device random;
        return std::filesystem::temp_directory_path() / ("zelvano-folders-" + std::to_string(random()));
    }

    // Members are initialised in the order of declaration, so m_root has to stay above the two
    // that are built from it.
    const std::filesystem::path m_root = scratchRoot();
    const std::filesystem::path m_program = m_root / "bin";
    const UserFolders m_user{m_root / "share" / "zelvano", m_root / "state" / "zelvano"};
};

TEST_F(UpdateFolderChoice, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    const UpdateFolders folders = UpdateFolders::forProgram(m_program, true, m_user);
    EXPECT_EQ(folders.firmwareFolder, m_program / "firmware");
    EXPECT_EQ(folders.dumpFolder, m_program);
    EXPECT_FALSE(std::filesystem::exists(m_root / "share"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "state"));
}

TEST_F(UpdateFolderChoice, AProgramFolderThatCannotBeWrittenSendsFirmwareAndDumpsToTheUsersFolders)
{
    // Writability is passed in as a flag, so the folder on disk stays writable and the case also
    // works for root.
    const UpdateFolders folders = UpdateFolders::forProgram(m_program, false, m_user);
    EXPECT_EQ(folders.firmwareFolder, m_root / "share" / "zelvano" / "firmware");
    EXPECT_EQ(folders.dumpFolder, m_root / "state" / "zelvano");
    EXPECT_TRUE(std::filesystem::is_directory(folders.firmwareFolder));
    EXPECT_TRUE(std::filesystem::is_directory(folders.dumpFolder));
    EXPECT_FALSE(std::filesystem::exists(m_program / "firmware"));
}

TEST_F(UpdateFolderChoice, WithoutUserFoldersTheProgramsFolderStaysTheChoice)
{
    const UpdateFolders folders = UpdateFolders::forProgram(m_program, false, UserFolders{});
    EXPECT_EQ(folders.firmwareFolder, m_program / "firmware");
    EXPECT_EQ(folders.dumpFolder, m_program);
}

TEST_F(UpdateFolderChoice, TheDemoFirmwareOfAnInstalledProgramIsFoundInItsShareFolder)
{
    // Appending an empty name adds the trailing separator that programFolder() delivers. The first
    // call finds nothing because share does not exist yet; afterwards root/bin/ leads to its
    // sibling root/share/zelvano/firmware.
    EXPECT_EQ(installedDemoFirmwareFolder(m_program / ""), std::filesystem::path());
    std::filesystem::create_directories(m_root / "share" / "zelvano" / "firmware");
    EXPECT_EQ(installedDemoFirmwareFolder(m_program / ""), m_root / "share" / "zelvano" / "firmware");
}

#if !defined(_WIN32)
// An installed program may be run by root, who can write /usr/bin: its files still go to the user's
// folders. Folders are judged by where they really are, so a link into /usr counts as /usr.
TEST(SystemFolders, AreTheInstalledSoftwaresFoldersWhoeverMayWriteThem)
{
    // Whole path components count, so /usr2/bin is not below /usr. The root itself and a relative
    // path are no system folders either.
    const struct {
        const char* folder;
        bool system;
    } cases[] = {
        {"/usr/bin/", true},
        {"/usr/local/bin", true},
        {"/opt/zelvano/bin", true},
        {"/bin", true},
        {"/sbin/", true},
        {"/lib/zelvano", true},
        {"/home/tech/bin", false},
        {"/tmp/zelvano", false},
        {"/usr2/bin", false},
        {"/", false},
        {"bin", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSystemFolder(c.folder), c.system) << c.folder;
    }
    EXPECT_FALSE(keepsFilesBeside("/usr/bin"));
}

TEST_F(UpdateFolderChoice, AProgramFolderLinkedIntoASystemFolderIsOne)
{
    const std::filesystem::path linked = m_root / "linked-bin";
    std::filesystem::create_directory_symlink("/usr/bin", linked);
    EXPECT_TRUE(isSystemFolder(linked));
    EXPECT_TRUE(keepsFilesBeside(m_program));
}
#endif

} // namespace
} // namespace zelvano
