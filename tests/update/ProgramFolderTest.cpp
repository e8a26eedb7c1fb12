/*
 * Checks that programFolder() names the directory of the running test executable, by looking for
 * that executable's file in it.
 */
#include "update/ProgramFolder.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

#if defined(_WIN32)
constexpr const char* kThisProgram = "test_update.exe";
#else
constexpr const char* kThisProgram = "test_update";
#endif

TEST(ProgramFolder, IsTheAbsoluteFolderOfThisTestProgramWithATrailingSeparator)
{
    const std::filesystem::path folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    // A path that ends in a separator has an empty filename().
    EXPECT_TRUE(folder.filename().empty()) << folder;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / kThisProgram)) << folder;
}

} // namespace
} // namespace zelvano
