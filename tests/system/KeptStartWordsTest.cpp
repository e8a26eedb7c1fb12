// The update and the copies of the drive's start words in the state folder: no copy can be kept,
// several or untrustworthy copies of an erased drive, and dumps that cannot be written.
#include "system/support/UpdateFixture.h"
#include "update/Crc16.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using namespace std::chrono_literals;

constexpr auto kFrameReaderPause = 150ms;
constexpr const char* kNotKept = "Die Startwörter des Geräts können nicht gesichert werden.";
constexpr const char* kUnknown = "Startwörter des Geräts gelöscht, keine Kopie bekannt";

class KeptStartWordsUpdate : public UpdateTest {
protected:
    // A program started anew: it knows only what the state folder holds. A drive that has just
    // restarted first lets the bytes of its last bootloader frame age out of its frame reader.
    void newProgram()
    {
        std::this_thread::sleep_for(kFrameReaderPause);
        rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
    }

    [[nodiscard]] std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const RecordingHost::Call& call : rig->host.calls) {
            if (call.text.rfind(prefix, 0) == 0) {
                found.push_back(call.text.substr(prefix.size()));
            }
        }
        return found;
    }

    // The erased drive found a copy it would not use: nothing erased, the box says why.
    void expectStopBeforeErasing(const FlashImage& cutOff, const std::string& why)
    {
        EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::StartWordsUnknown))
            << callsText();
        const std::vector<std::string> boxes = callsStartingWith("message ");
        ASSERT_EQ(boxes.size(), 1u) << callsText();
        EXPECT_THAT(boxes[0], StartsWith(kUnknown));
        EXPECT_THAT(boxes[0], HasSubstr(why));
        EXPECT_EQ(firstDifference(sim->flash().bytes, cutOff.bytes), "");
        EXPECT_EQ(sim->mode(), DriveMode::Bootloader);
    }
};

// Where no copy can be kept, the technician is asked before the update's own warning, with the
// folder named; Cancel leaves the drive as it was, OK updates without a copy.
TEST_F(KeptStartWordsUpdate, NoPlaceForACopyIsAskedBeforeTheWarning)
{
    startDrive();
    const std::filesystem::path blocker = scratch.writeText("not-a-folder", "x");
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> stateFolder;
        std::string named;
    };
    const Case cases[] = {
        {"a folder that cannot be made", blocker / "zelvano", (blocker / "zelvano").string()},
        {"no folder at all", std::nullopt, "Ordner: (keiner)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newProgram();
        rig->folders.stateFolder = c.stateFolder;
        rig->host.okCancelAnswers.push_back(false);
        sim->clearRequests();
        EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::cancelled()) << callsText();
        std::vector<std::string> questions = callsStartingWith("ask ");
        ASSERT_EQ(questions.size(), 1u) << callsText();
        EXPECT_THAT(questions[0], StartsWith(kNotKept));
        EXPECT_THAT(questions[0], HasSubstr(c.named));
        EXPECT_TRUE(sim->requests().empty());

        newProgram();
        rig->folders.stateFolder = c.stateFolder;
        EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
        questions = callsStartingWith("ask ");
        ASSERT_EQ(questions.size(), 2u) << callsText();
        EXPECT_THAT(questions[0], StartsWith(kNotKept));
        EXPECT_THAT(questions[1], StartsWith("Firmware-File ist gültig"));
    }
}

// A folder that passed the check before the warning but refuses the copy itself (here a folder in
// the copy's place; a disk that filled meanwhile is the same) puts the same choice before anything
// is erased: the command line's refusal and the window's Cancel leave the drive in its application.
TEST_F(KeptStartWordsUpdate, ACopyRefusedAfterTheCheckIsTheSameChoiceBeforeErasing)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const std::filesystem::path copy = std::filesystem::directory_iterator(*rig->folders.stateFolder)->path();
    std::filesystem::remove(copy);
    std::filesystem::create_directories(copy / "in-the-way");
    const FlashImage before = sim->flash();
    struct Case {
        const char* what;
        WithoutStartWordCopy choice;
        Ended outcome;
        const char* shown;
    };
    const Case cases[] = {
        {"refused", WithoutStartWordCopy::Refuse, Ended::failed(FailureKind::StartWordsNotKept),
         "message Die Startwörter des Geräts können nicht gesichert werden / "},
        {"asked and cancelled", WithoutStartWordCopy::Ask, Ended::cancelled(),
         "ask Die Startwörter des Geräts können nicht gesichert werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newProgram();
        rig->folders.withoutCopy = c.choice;
        // The warning is answered OK, the late question Cancel.
        rig->host.okCancelAnswers = {true, false};
        EXPECT_EQ(endOf(rig->run(firmwareFile)), c.outcome) << callsText();
        const std::string calls = callsText();
        EXPECT_THAT(calls, HasSubstr(std::string(c.shown)));
        EXPECT_LT(calls.find("Firmware-File ist gültig"), calls.find(c.shown));
        EXPECT_EQ(firstDifference(sim->flash().bytes, before.bytes), "");
        EXPECT_EQ(sim->mode(), DriveMode::Application);
        EXPECT_EQ(rig->host.status, "Getrennt");
        EXPECT_FALSE(rig->host.progressVisible);
    }
}

// Two drives of one bootloader with other words each keep their copy; an erased drive cannot tell
// which is its own, so nothing is erased.
TEST_F(KeptStartWordsUpdate, SeveralCopiesForTheBootloaderStopBeforeErasing)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    FlashImage otherDrive = sim->flash();
    otherDrive.bytes[6] = 0x10;
    otherDrive.bytes[7] = 0x28;
    sim->setFlash(otherDrive);
    newProgram();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*rig->folders.stateFolder),
                            std::filesystem::directory_iterator()),
              2);

    const FlashImage cutOff = cutOffAfterTheFirstErase();
    newProgram();
    expectStopBeforeErasing(cutOff, "Für diesen Bootloader sind 2 verschiedene Kopien gespeichert");
}

// A copy of erased words with a right check value, and a copy whose check value is wrong, are
// never written back: they are named in the box instead.
TEST_F(KeptStartWordsUpdate, ACopyThatCannotBeTrustedIsNamedAndNeverWrittenBack)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const std::filesystem::path folder = *rig->folders.stateFolder;
    ASSERT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    const std::filesystem::path copy = std::filesystem::directory_iterator(folder)->path();
    const std::string good = [&] {
        std::ifstream in(copy);
        std::string line;
        std::getline(in, line);
        return line + "\n";
    }();
    const std::string identity = good.substr(5, 17);
    const FlashImage cutOff = cutOffAfterTheFirstErase();

    std::uint8_t bytes[16] = {};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] =
            static_cast<std::uint8_t>(std::stoi(identity.substr(i < 6 ? 2 * i : 2 * i + 1, 2), nullptr, 16));
    }
    std::fill(bytes + 8, bytes + 16, 0xFF);
    Crc16 crc;
    crc.update(bytes, sizeof bytes);
    char erased[64];
    std::snprintf(erased, sizeof erased, "ZSW1 %s FFFFFFFFFFFFFFFF %04X\n", identity.c_str(), crc.value());
    std::string wrongCheck = good;
    wrongCheck[40] = wrongCheck[40] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string name;
        std::string text;
    };
    const std::string prefix = "start-words-" + identity.substr(0, 12) + "-" + identity.substr(13) + "-";
    const Case cases[] = {
        {"erased words, right check value", prefix + "FFFFFFFFFFFFFFFF.txt", erased},
        {"check value wrong", copy.filename().string(), wrongCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / c.name, std::ios::binary) << c.text;
        newProgram();
        expectStopBeforeErasing(cutOff, "Nicht verwendbare Kopie: " + (folder / c.name).string());
    }
}

// The right copy with a right check value is still never written back when someone else could
// have put it there: a folder writable by all, a folder reached through a link, a copy of another
// user's (root only: none else can give a file away). The box names the folder or the copy.
TEST_F(KeptStartWordsUpdate, ACopyOthersCouldHaveWrittenIsNeverWrittenBack)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const std::filesystem::path folder = *rig->folders.stateFolder;
    const std::filesystem::path copy = std::filesystem::directory_iterator(folder)->path();
    const std::filesystem::path saved = scratch.path() / "saved-copy";
    std::filesystem::copy_file(copy, saved);
    const FlashImage cutOff = cutOffAfterTheFirstErase();
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string why;
        bool needsRoot = false;
    };
    const std::filesystem::path elsewhere = scratch.path() / "elsewhere";
    const Case cases[] = {
        {"a folder writable by all",
         [&] { std::filesystem::permissions(folder, std::filesystem::perms::all); },
         folder.string() + ": für andere beschreibbar (Modus 0777)"},
        {"a folder reached through a link",
         [&] {
             std::filesystem::rename(folder, elsewhere);
             std::filesystem::create_directory_symlink(elsewhere, folder);
         },
         folder.string() + ": ein Link"},
        {"a copy of another user's", [&] { ASSERT_EQ(::chown(copy.c_str(), 65534, 65534), 0); },
         copy.string() + ": gehört Benutzer-ID 65534", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        std::filesystem::remove_all(elsewhere);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(saved, copy);
        c.plant();
        newProgram();
        // No copy could be kept in such a folder either: that question is answered OK.
        rig->folders.withoutCopy = WithoutStartWordCopy::GoOn;
        expectStopBeforeErasing(cutOff, c.why);
    }
}

// A dump that cannot be written is reported after the update's own result, and leaves nothing.
TEST_F(KeptStartWordsUpdate, DumpsThatCannotBeWrittenAreReportedAfterTheResult)
{
    startDrive();
    rig->folders.dumpFolder = scratch.path() / "gone";
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const std::vector<std::string> boxes = callsStartingWith("message ");
    ASSERT_EQ(boxes.size(), 2u) << callsText();
    EXPECT_EQ(boxes[0], "Firmware wurde erfolgreich übertragen");
    EXPECT_THAT(boxes[1], StartsWith("Diagnosedatei nicht vollständig geschrieben / "));
    EXPECT_THAT(boxes[1], HasSubstr((scratch.path() / "gone" / "fwdump.hex").string() + ": "));
    EXPECT_THAT(boxes[1], HasSubstr((scratch.path() / "gone" / "fwdump_mod.hex").string() + ": "));
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "gone"));
}

} // namespace
} // namespace zelvano::test
