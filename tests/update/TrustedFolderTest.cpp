// The folder of the kept start words against a planted one: links, modes, other owners. POSIX only;
// the cases with another owner need root, who alone can give a file away.
#include "update/TrustedFolder.h"
#include "support/ScratchFolder.h"
#include "update/StartWordStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace zelvano::test {
namespace {

const BootloaderIdentity kBootloader{{0x00, 0x00, 0x20, 0x02, 0x01, 0xFF}, 7936};
const StartWords kWords{0x8A, 0x11, 0x9F, 0x2F, 0x00, 0x00, 0xFE, 0x3F};
constexpr const char* kCopyName = "start-words-0000200201FF-001F-8A119F2F0000FE3F.txt";
// Nobody's: no process of the tests runs under it.
constexpr uid_t kOtherUser = 65534;

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// HOME for one test, put back afterwards.
class HomeVariable {
public:
    explicit HomeVariable(const std::filesystem::path& home)
    {
        if (const char* before = std::getenv("HOME")) {
            m_before = before;
        }
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeVariable() { m_before ? ::setenv("HOME", m_before->c_str(), 1) : ::unsetenv("HOME"); }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> m_before;
};

// Each planted folder is refused with the folder that fails named and what to do; a sound one
// (its parents made for this user alone) is trusted.
TEST(TrustedFolder, RefusesEveryFolderAnotherUserCouldHaveWritten)
{
    struct Case {
        const char* what;
        // Prepares base/state/zelvano (or not) and gives the path that must be named.
        std::function<std::filesystem::path(const std::filesystem::path& base)> plant;
        const char* remedy; // nullptr: trusted
        bool needsRoot = false;
    };
    const auto folderOf = [](const std::filesystem::path& base) { return base / "state" / "zelvano"; };
    const Case cases[] = {
        {"missing: made for this user alone", [](const auto&) { return std::filesystem::path(); }, nullptr},
        {"writable by all",
         [&](const auto& base) {
             std::filesystem::create_directories(folderOf(base));
             ::chmod(folderOf(base).c_str(), 0777);
             return folderOf(base);
         },
         "chmod go-w"},
        {"writable by its group",
         [&](const auto& base) {
             std::filesystem::create_directories(folderOf(base));
             ::chmod(folderOf(base).c_str(), 0775);
             return folderOf(base);
         },
         "chmod go-w"},
        {"a parent writable by all, not sticky",
         [&](const auto& base) {
             std::filesystem::create_directories(folderOf(base));
             ::chmod((base / "state").c_str(), 0777);
             return base / "state";
         },
         "chmod go-w"},
        {"a link to a sound folder",
         [&](const auto& base) {
             std::filesystem::create_directories(base / "elsewhere");
             std::filesystem::create_directories(base / "state");
             std::filesystem::create_directory_symlink(base / "elsewhere", folderOf(base));
             return folderOf(base);
         },
         "ein Link"},
        {"a parent that is a link",
         [&](const auto& base) {
             std::filesystem::create_directories(base / "elsewhere" / "zelvano");
             std::filesystem::create_directory_symlink(base / "elsewhere", base / "state");
             return base / "state";
         },
         "ein Link"},
        {"a file in its place",
         [&](const auto& base) {
             std::filesystem::create_directories(base / "state");
             std::ofstream(folderOf(base)) << "x";
             return folderOf(base);
         },
         "kein Ordner"},
        {"another user's",
         [&](const auto& base) {
             std::filesystem::create_directories(folderOf(base));
             ::chown(folderOf(base).c_str(), kOtherUser, kOtherUser);
             return folderOf(base);
         },
         "chown", true},
        {"in a parent of another user's",
         [&](const auto& base) {
             std::filesystem::create_directories(folderOf(base));
             ::chown((base / "state").c_str(), kOtherUser, kOtherUser);
             return base / "state";
         },
         "chown", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        ScratchFolder scratch;
        const std::filesystem::path named = c.plant(scratch.path());
        const std::string why = trustFolder(folderOf(scratch.path()), true).text();
        if (c.remedy == nullptr) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(modeOf(folderOf(scratch.path())), 0700u);
            EXPECT_EQ(modeOf(scratch.path() / "state"), 0700u);
            continue;
        }
        EXPECT_EQ(why.rfind(named.string() + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(c.remedy), std::string::npos) << why;
    }
}

// Below the home folder the way is looked at from the home folder down: links above it are the
// system's, links below it are refused.
TEST(TrustedFolder, IsLookedAtFromTheHomeFolderDown)
{
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path() / "real-home");
    ::chmod(scratch.path().c_str(), 0777);
    std::filesystem::create_directory_symlink(scratch.path() / "real-home", scratch.path() / "home");
    const HomeVariable home(scratch.path() / "home");
    const std::filesystem::path folder = scratch.path() / "home" / ".local" / "state" / "zelvano";
    EXPECT_TRUE(trustFolder(folder, true).trusted());

    std::filesystem::create_directories(scratch.path() / "real-home" / "other-state");
    std::filesystem::create_directory_symlink(scratch.path() / "real-home" / "other-state",
                                              scratch.path() / "home" / ".local" / "linked");
    const FolderTrust linked = trustFolder(scratch.path() / "home" / ".local" / "linked", false);
    EXPECT_EQ(linked.failing, scratch.path() / "home" / ".local" / "linked");
    EXPECT_NE(linked.why.find("ein Link"), std::string::npos);
}

// The store keeps nothing in, and takes nothing from, a folder it cannot trust; a forged copy with
// a right check value in a folder writable by all is refused, named, and left alone.
TEST(TrustedFolder, TheStoreKeepsAndTakesNothingInAFolderItCannotTrust)
{
    ScratchFolder scratch;
    const std::filesystem::path sound = scratch.path() / "sound";
    ASSERT_EQ(StartWordStore(sound).keep(kBootloader, kWords), "");
    const std::filesystem::path open = scratch.path() / "open";
    std::filesystem::create_directories(open);
    std::filesystem::copy_file(sound / kCopyName, open / kCopyName);
    ::chmod(open.c_str(), 0777);

    const StartWordStore store(open);
    const KeptStartWords found = store.find(kBootloader);
    EXPECT_TRUE(found.copies.empty());
    ASSERT_EQ(found.refused.size(), 1u);
    EXPECT_EQ(found.refused[0].rfind(open.string() + ": für andere beschreibbar (Modus 0777)", 0), 0u)
        << found.refused[0];
    // The store's reasons go out under its folder's name; that name is not said twice.
    EXPECT_EQ(store.checkWritable().rfind("für andere beschreibbar (Modus 0777)", 0), 0u);
    std::filesystem::remove(open / kCopyName);
    EXPECT_NE(store.keep(kBootloader, kWords), "");
    EXPECT_TRUE(std::filesystem::is_empty(open));
}

// In a sound folder, a copy is trusted only when it is this user's and no one else may write it.
TEST(TrustedFolder, ACopyOthersCouldHaveWrittenIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& copy)> plant;
        const char* why;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"writable by all", [](const auto& copy) { ::chmod(copy.c_str(), 0666); }, "für andere beschreibbar"},
        {"writable by its group", [](const auto& copy) { ::chmod(copy.c_str(), 0660); },
         "für andere beschreibbar"},
        {"another user's", [](const auto& copy) { ::chown(copy.c_str(), kOtherUser, kOtherUser); },
         "gehört Benutzer-ID 65534", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        ScratchFolder scratch;
        const StartWordStore store(scratch.path() / "kept");
        ASSERT_EQ(store.keep(kBootloader, kWords), "");
        c.plant(scratch.path() / "kept" / kCopyName);
        const KeptStartWords found = store.find(kBootloader);
        EXPECT_TRUE(found.copies.empty());
        ASSERT_EQ(found.refused.size(), 1u);
        EXPECT_NE(found.refused[0].find(kCopyName), std::string::npos) << found.refused[0];
        EXPECT_NE(found.refused[0].find(c.why), std::string::npos) << found.refused[0];
        // Keeping the words again puts this user's own copy in its place.
        EXPECT_EQ(store.keep(kBootloader, kWords), "");
        EXPECT_EQ(store.find(kBootloader).copies.size(), 1u);
    }
}

} // namespace
} // namespace zelvano::test
