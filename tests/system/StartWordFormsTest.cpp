// The drive's start words as an update finds them (a whole jump, erased, zero, partly programmed,
// no jump) against what the state folder holds (nothing, the drive's jump, another drive's, both,
// or a copy that cannot be trusted): an update never succeeds with words that are no whole jump,
// never keeps such words, and stops before the erase where no trusted copy can replace them.
#include "system/support/UpdateFixture.h"
#include "update/StartWordForm.h"
#include "update/StartWordStore.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

using namespace std::chrono_literals;

constexpr auto kFrameReaderPause = 150ms;
constexpr std::uint8_t kEraseCommand = 0x03;

// The simulated bootloader's own jump, and the jump of another drive with the same bootloader.
const StartWords kDriveJump{0x8A, 0x15, 0x0A, 0x16, 0x00, 0x2F, 0x00, 0x00};
const StartWords kOtherJump{0x8A, 0x15, 0x0A, 0x16, 0x00, 0x2F, 0x10, 0x28};

struct WordsCase {
    const char* name;
    StartWords words;
};

const WordsCase kWordCases[] = {
    {"WholeJump", kDriveJump},
    {"Erased", {0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}},
    {"Zero", {}},
    {"OneWordProgrammed", {0x8A, 0x15, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}},
    {"ThreeWordsProgrammed", {0x8A, 0x15, 0x0A, 0x16, 0x00, 0x2F, 0xFF, 0x3F}},
    {"NoJump", {0x8A, 0x15, 0x0A, 0x16, 0x00, 0x00, 0x00, 0x00}},
};

// What the state folder holds; the last three hold the drive's jump where no copy can be trusted.
enum class Kept {
    None,
    TheDrivesJump,
    AnotherJump,
    Both,
    ByAnotherUser,
    InAFolderOthersMayWrite,
    InALinkedFolder
};

constexpr Kept kEveryKept[] = {Kept::None,           Kept::TheDrivesJump, Kept::AnotherJump,
                               Kept::Both,           Kept::ByAnotherUser, Kept::InAFolderOthersMayWrite,
                               Kept::InALinkedFolder};

struct Expected {
    Ended ended;
    std::optional<StartWords> finalWords; // with nothing erased: the words as they were
    bool asked = false;                   // the technician is asked before a copy replaces words
};

Expected expectedFor(StartWordForm form, Kept kept)
{
    if (form == StartWordForm::WholeJump) {
        return {Ended::done(), kDriveJump};
    }
    const FailureKind none =
        form == StartWordForm::Erased ? FailureKind::StartWordsUnknown : FailureKind::StartWordsUnusable;
    const bool asked = form != StartWordForm::Erased;
    switch (kept) {
    case Kept::TheDrivesJump:
        return {Ended::done(), kDriveJump, asked};
    case Kept::AnotherJump:
        return {Ended::done(), kOtherJump, asked};
    default:
        break;
    }
    return {Ended::failed(none), std::nullopt};
}

std::string hexOf(const StartWords& words)
{
    std::string text;
    for (const std::uint8_t byte : words) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// Makes the folder's copy one that cannot be trusted, whoever wrote it.
void plant(Kept kept, const std::filesystem::path& folder, const std::filesystem::path& elsewhere)
{
    switch (kept) {
    case Kept::ByAnotherUser:
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        }
        break;
    case Kept::InAFolderOthersMayWrite:
        std::filesystem::permissions(folder, std::filesystem::perms::all);
        break;
    case Kept::InALinkedFolder:
        std::filesystem::rename(folder, elsewhere);
        std::filesystem::create_directory_symlink(elsewhere, folder);
        break;
    default:
        break;
    }
}

class StartWordForms : public UpdateTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(StartWordForms, AreRestoredOnlyFromATrustedWholeJumpOrStopBeforeTheErase)
{
    const StartWords& words = GetParam().words;
    const StartWordForm form = judgeStartWords(words);
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const BootloaderIdentity identity = rig->bootloader.identity();
    const std::filesystem::path folder = *rig->folders.stateFolder;
    const FlashImage updated = sim->flash();

    const std::filesystem::path elsewhere = scratch.path() / "elsewhere";
    for (const Kept kept : kEveryKept) {
        SCOPED_TRACE("kept copies " + std::to_string(static_cast<int>(kept)));
        if (kept == Kept::ByAnotherUser && ::geteuid() != 0) {
            continue;
        }
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        const StartWordStore store(folder);
        if (kept != Kept::None && kept != Kept::AnotherJump) {
            ASSERT_EQ(store.keep(identity, kDriveJump), "");
        }
        if (kept == Kept::AnotherJump || kept == Kept::Both) {
            ASSERT_EQ(store.keep(identity, kOtherJump), "");
        }
        plant(kept, folder, elsewhere);
        FlashImage drive = updated;
        std::copy(words.begin(), words.end(), drive.bytes.begin());
        sim->setFlash(drive);
        std::this_thread::sleep_for(kFrameReaderPause);
        rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
        sim->clearRequests();

        const Expected expected = expectedFor(form, kept);
        EXPECT_EQ(endOf(rig->run(firmwareFile)), expected.ended) << callsText();
        const std::vector<std::uint8_t> commands = bootloaderCommands();
        const bool erased = std::count(commands.begin(), commands.end(), kEraseCommand) > 0;
        EXPECT_EQ(erased, expected.ended == Ended::done());
        StartWords final{};
        std::copy_n(sim->flash().bytes.begin(), final.size(), final.begin());
        EXPECT_EQ(hexOf(final), hexOf(expected.finalWords.value_or(words)));
        if (expected.ended == Ended::done()) {
            EXPECT_EQ(judgeStartWords(final), StartWordForm::WholeJump);
        }
        EXPECT_EQ(callsText().find("Zurückgeschrieben wird") != std::string::npos, expected.asked)
            << callsText();
        if (!expected.finalWords && form != StartWordForm::Erased) {
            EXPECT_THAT(callsText(), HasSubstr(startWordsText(words)));
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(hexOf(words)) == std::string::npos ||
                          form == StartWordForm::WholeJump,
                      true)
                << "kept words that are no whole jump: " << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, StartWordForms, ::testing::ValuesIn(kWordCases),
                         [](const ::testing::TestParamInfo<WordsCase>& param) { return param.param.name; });

// A technician who does not want a copy to replace words the drive still holds keeps the drive as it
// was: nothing is erased.
TEST_F(UpdateTest, DecliningTheCopyForPartlyProgrammedWordsErasesNothing)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    FlashImage drive = sim->flash();
    drive.bytes[6] = 0xFF;
    drive.bytes[7] = 0x3F;
    sim->setFlash(drive);
    std::this_thread::sleep_for(kFrameReaderPause);
    rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
    rig->host.okCancelAnswers = {true, false};
    sim->clearRequests();
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::cancelled()) << callsText();
    const std::vector<std::uint8_t> commands = bootloaderCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kEraseCommand), 0);
    EXPECT_EQ(firstDifference(sim->flash().bytes, drive.bytes), "");
}

} // namespace
} // namespace zelvano::test
