/*
 * Checks that a pause noted for a device in a state folder is found again by a later query, and
 * that missing places or unreadable notes mean no pause. A note is written with note and read with
 * remaining, which gives the time still left.
 */
#include "tools/cli/DrivePauses.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

TEST(DrivePauses, TheNextRunWaitsOutTheRestOfANotedPauseUnderEverySpellingOfTheDevice)
{
    ScratchFolder scratch;
    const std::filesystem::path device = scratch.writeText("tty", "");
    const std::filesystem::path link = scratch.path() / "link-to-tty";
    std::filesystem::create_symlink(device, link);
    const cli::DrivePauses pauses(scratch.path() / "state");

    EXPECT_EQ(pauses.remaining(device.string()), 0ms);
    ASSERT_TRUE(pauses.note(device.string(), 150ms));
    // A link and a path with "." lead to the same device, so each must find the pause noted under
    // the plain path.
    for (const std::filesystem::path& name : {device, link, scratch.path() / "." / "tty"}) {
        SCOPED_TRACE(name.string());
        const std::chrono::milliseconds left = pauses.remaining(name.string());
        EXPECT_GT(left, 100ms);
        EXPECT_LE(left, 150ms);
    }
    EXPECT_EQ(pauses.remaining((scratch.path() / "other").string()), 0ms);
}

TEST(DrivePauses, WithoutAPlaceForNotesTheUpdateWaitsItselfAndAForeignNoteIsNoPause)
{
    ScratchFolder scratch;
    const cli::DrivePauses nowhere(std::nullopt);
    EXPECT_FALSE(nowhere.note("/dev/pts/3", 150ms));
    EXPECT_EQ(nowhere.remaining("/dev/pts/3"), 0ms);
    // A regular file cannot hold a folder, so creating the state folder below it fails and note
    // has to return false.
    const std::filesystem::path file = scratch.writeText("blocker", "");
    EXPECT_FALSE(cli::DrivePauses(file / "state").note("/dev/pts/3", 150ms));

    const cli::DrivePauses pauses(scratch.path());
    ASSERT_TRUE(pauses.note("/dev/pts/3", 150ms));
    const auto noteFile = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
            if (entry.path().filename().string().starts_with("drive-pause-")) {
                return entry.path();
            }
        }
        return std::filesystem::path();
    }();
    ASSERT_FALSE(noteFile.empty());
    // Text, a number far too large and an empty file must each give zero, or a damaged note could
    // hold up an update for a very long time.
    for (const char* text : {"not a time", "99999999999999999", ""}) {
        SCOPED_TRACE(text);
        std::ofstream(noteFile, std::ios::trunc) << text;
        EXPECT_EQ(pauses.remaining("/dev/pts/3"), 0ms);
    }
}

} // namespace
} // namespace zelvano::test
