/*
 * Checks how the user's data and state folders are derived, and the test for a writable folder.
 * The parameterised test gives userFolders() a lookup function over a map in place of the
 * process's environment, so its cases need no real variables and cannot disturb other tests. The
 * value sets differ by platform: Windows expects one folder for both purposes, elsewhere data and
 * state are separate. Windows also has a test of the process's own folders, which come from the
 * system.
 */
#include "update/UserFolders.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <shlobj.h>
#endif

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zelvano {
namespace {

using Variables = std::map<std::string, std::string>;

// An empty data or state path means that no folder is expected. The name goes into the test's
// name, where GoogleTest does not accept spaces or punctuation.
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
    // A name missing from the map is reported as unset, while an empty value is passed on as it
    // is, so the cases can tell the two apart.
    const UserFolders folders = userFolders([&c](const char* name) -> std::optional<std::string> {
        const auto found = c.variables.find(name);
        return found == c.variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    EXPECT_EQ(folders.data, c.data);
    EXPECT_EQ(folders.state, c.state);
}

#if defined(_WIN32)
// Also the expected base when only USERPROFILE is set, since AppData\Local is then added to the
// profile folder C:\Users\tech.
const std::filesystem::path kLocal = "C:\\Users\\tech\\AppData\\Local";

// The bytes C5 81 are UTF-8 for the letter U+0141, so the case with that name holds only if the
// variable's text is read as UTF-8 and not in the process's code page.
INSTANTIATE_TEST_SUITE_P(
    Windows, UserFolderChoice,
    ::testing::Values(FolderCase{"LocalApplicationDataForBoth",
                                 {{"LOCALAPPDATA", kLocal.string()}},
                                 kLocal / "zelvano",
                                 kLocal / "zelvano"},
                      FolderCase{"ProfileWhenLocalApplicationDataIsUnset",
                                 {{"USERPROFILE", "C:\\Users\\tech"}},
                                 kLocal / "zelvano",
                                 kLocal / "zelvano"},
                      FolderCase{"RelativeLocalApplicationDataIsIgnored",
                                 {{"LOCALAPPDATA", "AppData"}, {"USERPROFILE", "C:\\Users\\tech"}},
                                 kLocal / "zelvano",
                                 kLocal / "zelvano"},
                      FolderCase{"NamesOutsideTheCodePageAsTheyAre",
                                 {{"LOCALAPPDATA", "C:\\Users\\\xC5\x81ukasz\\AppData\\Local"}},
                                 std::filesystem::path(L"C:\\Users\\\x0141ukasz\\AppData\\Local\\zelvano"),
                                 std::filesystem::path(L"C:\\Users\\\x0141ukasz\\AppData\\Local\\zelvano")},
                      FolderCase{"NothingWithoutAnyBase", {}, {}, {}}),
    test::CaseName{});

// The process's folder is the system's known folder, read in UTF-16: a variable set to something
// else changes nothing.
TEST(WindowsStateFolder, IsTheKnownFolderOfLocalApplicationDataWhateverTheEnvironmentSays)
{
    PWSTR known = nullptr;
    // KF_FLAG_DONT_VERIFY asks for the path without checking that the folder exists.
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &known)));
    // The path copies the text, so it must be built before CoTaskMemFree() releases the buffer.
    const std::filesystem::path expected = std::filesystem::path(known) / "zelvano";
    CoTaskMemFree(known);
    // An unset variable is saved as empty text; that suffices, because _wputenv_s() removes a
    // variable when it is given an empty value.
    const std::wstring before = _wgetenv(L"LOCALAPPDATA") ? _wgetenv(L"LOCALAPPDATA") : L"";
    ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", L"D:\\state"), 0);

    EXPECT_EQ(userStateFolder(), expected);
    EXPECT_EQ(userFolders().data, expected);
    (void)_wputenv_s(L"LOCALAPPDATA", before.c_str());
}
#else
// Each base is settled on its own: an absolute XDG variable wins, an empty or relative one falls
// back to HOME, and a missing or relative HOME gives no folder. With XDG_STATE_HOME alone set to
// /state, state is /state/zelvano while data stays under /home/tech/.local/share.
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
    // The missing folder must not be created by the question either, or the check for emptiness
    // below would fail.
    EXPECT_FALSE(isWritableFolder(folder / "missing"));
    // The check leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace zelvano
