#include "update/ProgramFolder.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

TEST(ProgramFolder, IsTheAbsoluteFolderOfThisTestProgramWithATrailingSeparator)
{
    const std::filesystem::path folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_TRUE(folder.filename().empty()) << folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "test_update")) << folder;
}

} // namespace
} // namespace zelvano
