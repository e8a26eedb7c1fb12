/*
 * Checks where firmware and dumps are kept, depending on whether the program's folder can be
 * written and whether the user has folders of their own. The tests work on real directories below
 * a scratch root, so they also see which folders get created and which do not.
 */
#include "service/FirmwareUpdate.h"
#include "update/UserFolders.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zelvano {
namespace {

// A program folder and a home for the user's folders, both scratch.
class UpdateFolderChoice : public ::testing::Test {
protected:
    // Creates the scratch root along with the program folder, but not the user's folders, so that
    // a test can tell whether the code under test made them.
    UpdateFolderChoice() { std::filesystem::create_directories(m_program); }
    ~UpdateFolderChoice() override { std::filesystem::remove_all(m_root); }

    static std::filesystem::path scratchRoot()
    {
        std::random_device random;
        // The random number keeps runs at the same time apart. Nothing is created here.
        return std::filesystem::temp_directory_path() / ("zelvano-folders-" + std::to_string(random()));
    }

    // Has to stay the first member, since the paths below are built from it.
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
    // Being unwritable is only stated by the flag; the scratch folder itself could be written.
    // That makes the last check meaningful: no firmware folder was made there even so.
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
    // Appending an empty name leaves a separator at the end of the path, so the share folder must
    // be found beside "bin" in spite of it. As long as it does not exist, the answer is an empty
    // path.
    EXPECT_EQ(installedDemoFirmwareFolder(m_program / ""), std::filesystem::path());
    std::filesystem::create_directories(m_root / "share" / "zelvano" / "firmware");
    EXPECT_EQ(installedDemoFirmwareFolder(m_program / ""), m_root / "share" / "zelvano" / "firmware");
}

} // namespace
} // namespace zelvano
