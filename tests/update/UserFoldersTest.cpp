#include "update/UserFolders.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zelvano {
namespace {

using Variables = std::map<std::string, std::string>;

struct FolderCase {
    std::string name;
    Variables variables;
    std::filesystem::path data;
    std::filesystem::path state;
};

class UserFolderChoice : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFolderChoice, FollowsTheEnvironment)
{
    const FolderCase& c = GetParam();
    const UserFolders folders = userFolders([&c](const char* name) -> std::optional<std::string> {
        const auto found = c.variables.find(name);
        return found == c.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    EXPECT_EQ(folders.data, c.data);
    EXPECT_EQ(folders.state, c.state);
}

#if defined(_WIN32)
const std::filesystem::path kLocal = "C:\\Users\\tech\\AppData\\Local";

INSTANTIATE_TEST_SUITE_P(Windows, UserFolderChoice,
                         ::testing::Values(FolderCase{"LocalApplicationDataForBoth",
                                                      {{"LOCALAPPDATA", kLocal.string()}},
                                                      kLocal / "zelvano",
                                                      kLocal / "zelvano"},
                                           FolderCase{"ProfileWhenLocalApplicationDataIsUnset",
                                                      {{"USERPROFILE", "C:\\Users\\tech"}},
                                                      kLocal / "zelvano",
                                                      kLocal / "zelvano"},
                                           FolderCase{"RelativeLocalApplicationDataIsIgnored",
                                                      {{"LOCALAPPDATA", "AppData"},
                                                       {"USERPROFILE", "C:\\Users\\tech"}},
                                                      kLocal / "zelvano",
                                                      kLocal / "zelvano"},
                                           FolderCase{"NothingWithoutAnyBase", {}, {}, {}}),
                         test::CaseName{});
#else
INSTANTIATE_TEST_SUITE_P(
    Xdg, UserFolderChoice,
    ::testing::Values(
        FolderCase{"HomeDefaults",
                   {{"HOME", "/home/tech"}},
                   "/home/tech/.local/share/zelvano",
                   "/home/tech/.local/state/zelvano"},
        FolderCase{"XdgVariablesWin",
                   {{"HOME", "/home/tech"}, {"XDG_DATA_HOME", "/data"}, {"XDG_STATE_HOME", "/state"}},
                   "/data/zelvano",
                   "/state/zelvano"},
        FolderCase{"EmptyXdgVariablesCountAsUnset",
                   {{"HOME", "/home/tech"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}},
                   "/home/tech/.local/share/zelvano",
                   "/home/tech/.local/state/zelvano"},
        FolderCase{"RelativeXdgVariablesAreIgnored",
                   {{"HOME", "/home/tech"}, {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "./state"}},
                   "/home/tech/.local/share/zelvano",
                   "/home/tech/.local/state/zelvano"},
        FolderCase{"OneVariableAloneLeavesTheOtherAtHome",
                   {{"HOME", "/home/tech"}, {"XDG_STATE_HOME", "/state"}},
                   "/home/tech/.local/share/zelvano",
                   "/state/zelvano"},
        FolderCase{"NothingWithoutHome", {}, {}, {}},
        FolderCase{"NothingWithARelativeHome", {{"HOME", "tech"}}, {}, {}}),
    test::CaseName{});
#endif

TEST(WritableFolder, IsTrueForAFreshScratchFolderAndFalseForAMissingOne)
{
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelvano-writable-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(isWritableFolder(folder));
    EXPECT_FALSE(isWritableFolder(folder / "missing"));
    // The check leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace zelvano
