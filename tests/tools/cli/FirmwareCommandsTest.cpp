/*
 * Runs the firmware commands of the command line against a simulated drive and judges each run by
 * its exit code, its two output streams, the dumps it leaves and the state the drive ends in. The
 * fixture provides a password file; tests add damaged firmware files, other passwords or faults in
 * the simulator before a run. Mode, flash and request log stay in the simulator from one run to
 * the next, so a test with several runs resets what the next one depends on. Some faults are aimed
 * at a request by its number, which ties those tests to the exact order of reads, erases and
 * writes.
 */
#include "CliFixture.h"

#include "update/ErasedBlock.h"
#include "update/FirmwareLayout.h"
#include "update/FirmwareWriter.h"

#include <memory>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
// Built from kDemoFolder, so it has to stay below it: objects at namespace scope in one source
// file are initialised in the order of their definitions.
const std::string kDemo = (kDemoFolder / "demo.bin").string();
const std::string kOtherProduct = (kDemoFolder / "demo-other-product.bin").string();

class FirmwareTest : public CliTest {
protected:
    void SetUp() override
    {
        // The base class is set up first, so that writeFile works on a fixture that is ready.
        CliTest::SetUp();
        passwordFile = writeFile("password.txt", "vexlo\n").string();
    }

    // A copy of the demo file cut short, or with one bit of the unlock block's ciphertext flipped.
    std::string damagedCopy(std::size_t keepBytes, bool flipUnlockByte) const
    {
        std::ifstream in(kDemo, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function named bytes.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A keepBytes beyond the end keeps the whole file; without the min, resize would pad it
        // with zero bytes and damage it in another way.
        bytes.resize(std::min(bytes.size(), keepBytes));
        if (flipUnlockByte) {
            // The first byte behind the section tag is the one changed, so the tag itself still
            // reads correctly and the damage lies in the block's content. keepBytes must be larger
            // than kSectionTagSize here, or the index lies outside the string.
            bytes[kSectionTagSize] = static_cast<char>(bytes[kSectionTagSize] ^ 0x01);
        }
        // The name depends on the flag alone. Two copies made with the same flag in one test would
        // overwrite each other; one of each kind can exist side by side.
        return writeFile(flipUnlockByte ? "flipped.bin" : "short.bin", bytes).string();
    }

    std::string passwordFile;
};

TEST_F(FirmwareTest, CheckReportsSectionsProductAndPassword)
{
    const CliRunResult result = run({"firmware", "check", kDemo, "--password-file", passwordFile});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "unlock section: ok\npassword: ok\nflash section: 16384 bytes\neeprom section: 256 bytes\n"
              "product tag: 0xED\n");
    // Checking works on the files alone, so the simulator must not have seen a single request.
    EXPECT_TRUE(sim.requests().empty());
}

// A file locked with the empty password: the window takes an empty entry, so the command line must
// take an empty first line.
TEST_F(FirmwareTest, TheEmptyPasswordOpensAFileLockedWithIt)
{
    auto contents = std::make_unique<FirmwareContents>();
    contents->flash.bytes.fill(0xFF);
    contents->eeprom.bytes.fill(0xFF);
    // Set after the fill, which would otherwise overwrite the tag with 0xFF and make the file one
    // of another product.
    contents->eeprom.bytes[EepromImage::kProductTagAddress] = EepromImage::kProductTag;
    contents->unlockBlock = makeUnlockBlock(u"", std::array<std::uint8_t, 8>{});
    const std::vector<std::uint8_t> bytes = buildFirmwareFile(*contents);
    const std::string file =
        writeFile("empty-password.bin", std::string(bytes.begin(), bytes.end())).string();
    const std::string emptyLine = writeFile("empty.txt", "\n").string();

    // The password is given once as a file and once on standard input, since both ways have to
    // accept a first line with nothing on it.
    EXPECT_EQ(runWithoutPort({"firmware", "check", file, "--password-file", emptyLine}).exitCode, 0);
    EXPECT_EQ(runWithoutPort({"firmware", "check", file}, "\n").exitCode, 0);
    // The counter-check: the same entry must not open the demo file, which is locked with another
    // password.
    const CliRunResult wrong = runWithoutPort({"firmware", "check", kDemo}, "\n");
    EXPECT_EQ(wrong.exitCode, 7);
    EXPECT_THAT(wrong.err, HasSubstr("Ungültiges Passwort"));
}

// The table pins three codes for failures: 6 for a firmware file that is missing, damaged or a
// folder, 7 for a password that is missing, unreadable or refused, and 8 for a valid file of
// another product. Cases with code 0 show which password encodings are accepted.
TEST_F(FirmwareTest, CheckFailuresEndInTheirExitCodes)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        std::string message;
    };
    const std::string wrongPassword = writeFile("wrong.txt", "vexl0\n").string();
    // What cmd's echo vexlo > pw.txt and PowerShell 5.1's 'vexlo' > pw.txt write.
    const std::string echoedPassword = writeFile("echo.txt", "vexlo \r\n").string();
    // The explicit length keeps the zero bytes of UTF-16. Built from the literal alone, the string
    // would end at the first zero, right after the v.
    const std::string powerShellPassword =
        writeFile("utf16.txt", std::string("\xFF\xFEv\0e\0x\0l\0o\0\r\0\n\0", 14)).string();
    // Both damaged copies are written while this table is built, so they exist before the first
    // case runs. Cases without --password-file take the password from the input column.
    const Case cases[] = {
        {"a password ending in echo's space",
         {"firmware", "check", kDemo, "--password-file", echoedPassword},
         "",
         7,
         "Ungültiges Passwort\nHinweis: Das Passwort in " + echoedPassword +
             " endet mit einem Leerzeichen. cmd schreibt mit \"echo geheim > pw.txt\" das Leerzeichen vor "
             "\">\" mit; ohne es: \"echo geheim> pw.txt\".\n"},
        {"the same on standard input",
         {"firmware", "check", kDemo},
         "vexlo \n",
         7,
         "Hinweis: Das Passwort von der Standardeingabe endet mit einem Leerzeichen"},
        {"a password file in UTF-16",
         {"firmware", "check", kDemo, "--password-file", powerShellPassword},
         "",
         0,
         ""},
        {"password on standard input", {"firmware", "check", kDemo}, "vexlo\n", 0, ""},
        {"wrong password",
         {"firmware", "check", kDemo, "--password-file", wrongPassword},
         "",
         7,
         "Ungültiges Passwort\n"},
        {"no password", {"firmware", "check", kDemo}, "", 7, ""},
        {"missing password file",
         {"firmware", "check", kDemo, "--password-file", passwordFile + ".x"},
         "",
         7,
         "kann nicht gelesen werden"},
        {"other product",
         {"firmware", "check", kOtherProduct, "--password-file", passwordFile},
         "",
         8,
         "Die Firmware ist nicht für Vexlo Drive bestimmt\n"},
        {"missing file",
         {"firmware", "check", kDemo + ".none", "--password-file", passwordFile},
         "",
         6,
         "Firmwaredatei nicht gefunden\n  " + kDemo + ".none: No such file or directory\n"},
        {"a folder as firmware file",
         {"firmware", "check", kDemoFolder.string(), "--password-file", passwordFile},
         "",
         6,
         "Firmwaredatei nicht gefunden\n  " + kDemoFolder.string() +
             " ist ein Ordner, keine Firmwaredatei\n"},
        {"a folder as password file",
         {"firmware", "check", kDemo, "--password-file", scratch.string()},
         "",
         7,
         "Die Passwortdatei " + scratch.string() + " ist ein Ordner"},
        {"password with a byte-order mark", {"firmware", "check", kDemo}, "\xEF\xBB\xBFvexlo\r\n", 0, ""},
        {"damaged unlock section",
         {"firmware", "check", damagedCopy(100000, true), "--password-file", passwordFile},
         "",
         6,
         "Freischaltblock beschädigt\n"},
        {"cut short",
         {"firmware", "check", damagedCopy(8000, false), "--password-file", passwordFile},
         "",
         6,
         "ungültige Firmwaredatei\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run without a port, because a check has to work with no drive connected.
        const CliRunResult result = runWithoutPort(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

TEST_F(FirmwareTest, UpdateEndToEndWithTheDemoFile)
{
    // The dumps go to the scratch folder, where the test can look for them and other runs do not
    // meet them.
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Firmware wurde erfolgreich übertragen\n"));
    // Each search starts where the previous status was found, so the statuses must appear in this
    // order and not merely somewhere. A missing one has to end the test at once, as npos is no
    // useful start for the next search.
    std::size_t at = 0;
    for (const char* status :
         {"Status: Bootloader...\n", "Status: Bootloader: Erase Flash\n", "Status: Bootloader: Write Flash\n",
          "Status: Bootloader: Write EEPROM\n", "Status: Bootloader: OK\n", "Status: Getrennt\n"}) {
        const std::size_t found = result.err.find(status, at);
        ASSERT_NE(found, std::string::npos) << status << " in\n" << result.err;
        at = found;
    }
    // Standard error is no terminal here: one plain line per phase and per 10 %, each phase's bar
    // at 100 % before the next status.
    for (const char* phase :
         {"Bootloader: Erase Flash", "Bootloader: Write Flash", "Bootloader: Write EEPROM"}) {
        SCOPED_TRACE(phase);
        // The leading line break pins the entry to the start of a line, and the trailing one shows
        // that nothing follows the phase name.
        EXPECT_THAT(result.err, HasSubstr(std::string("\n  0 % ") + phase + "\n"));
        EXPECT_THAT(result.err, HasSubstr(std::string("\n  100 % ") + phase + "\n"));
    }
    EXPECT_LT(result.err.find("  100 % Bootloader: Write EEPROM\n"),
              result.err.find("Status: Bootloader: OK"));
    // A carriage return would mean that a bar was redrawn in place, which belongs on a terminal
    // and not in a log.
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
    // Three phases with a line at 0, 10 and so on up to 100 % make 33 lines, and the statuses and
    // messages add some more. A line for each of the 248 blocks would go far beyond the limit.
    EXPECT_LT(std::count(result.err.begin(), result.err.end(), '\n'), 60);
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump.hex"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump_mod.hex"));
    // Standard output carries the dump paths and nothing else, in the order of writing, so a
    // script can read it; everything meant for people goes to standard error.
    EXPECT_EQ(result.out, "dump: " + (scratch / "fwdump.hex").string() +
                              "\ndump: " + (scratch / "fwdump_mod.hex").string() + "\n");
    EXPECT_EQ(sim.mode(), DriveMode::Application);
    EXPECT_EQ(sim.eeprom().bytes[EepromImage::kProductTagAddress], EepromImage::kProductTag);
}

// Reads in binary mode, so that line ends count in a comparison. A file that cannot be opened
// gives an empty string, because the iterator is at its end from the start.
std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same update with and without the blank blocks written, each from the same drive, each into
// a dump folder of its own.
TEST_F(FirmwareTest, SkippingTheBlankBlocksLeavesTheSameFlashEepromAndDumps)
{
    // Taken before the first update, since that update changes the drive and the second one has to
    // start from the same contents.
    const FlashImage flashBefore = sim.flash();
    const EepromImage eepromBefore = sim.eeprom();
    struct Result {
        FlashImage flash;
        EepromImage eeprom;
        std::string dump;
        std::string patchedDump;
        std::size_t blockWrites = 0;
    };
    // Puts the drive back to the saved contents, runs one update and collects what it left. The
    // request log is cleared as well, so that the count of block writes covers this run alone.
    const auto update = [&](const std::string& folder, bool skipBlank) {
        sim.setFlash(flashBefore);
        sim.setEeprom(eepromBefore);
        sim.clearRequests();
        std::vector<std::string> arguments{
            "firmware",        "update",     kDemo,        "--yes",
            "--password-file", passwordFile, "--dump-dir", (scratch / folder).string()};
        if (skipBlank) {
            arguments.emplace_back("--skip-blank");
        }
        const CliRunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Result done{sim.flash(), sim.eeprom(), contentOf(scratch / folder / "fwdump.hex"),
                    contentOf(scratch / folder / "fwdump_mod.hex"), 0};
        for (const SimulatedRequest& request : sim.requests()) {
            // Command 0x04 is the block write of the bootloader. The mode is compared too, as the
            // log also holds requests made in application mode, where the number need not mean the
            // same.
            done.blockWrites += request.mode == DriveMode::Bootloader && request.command == 0x04 ? 1 : 0;
        }
        return done;
    };
    const Result normal = update("normal", false);
    const Result skipping = update("skipping", true);
    EXPECT_EQ(skipping.flash.bytes, normal.flash.bytes);
    EXPECT_EQ(skipping.eeprom.bytes, normal.eeprom.bytes);
    EXPECT_EQ(skipping.dump, normal.dump);
    EXPECT_EQ(skipping.patchedDump, normal.patchedDump);
    EXPECT_EQ(sim.mode(), DriveMode::Application);

    // Number of blocks in the application area: 7936 words in blocks of 32 words make 248.
    const std::size_t blocks = sim.applicationWords() / kBlockWords;
    std::size_t written = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        // Counts the blocks that are not blank in the flash after the full update. The offset is
        // in bytes, hence kBlockBytes here and kBlockWords above.
        written += isErasedBlock(std::span<const std::uint8_t, kBlockBytes>(
                       normal.flash.bytes.data() + block * kBlockBytes, kBlockBytes))
                       ? 0
                       : 1;
    }
    // Without the option blank blocks are written like the others; with it the number of writes
    // drops to exactly the blocks that hold something.
    EXPECT_EQ(normal.blockWrites, blocks);
    EXPECT_EQ(skipping.blockWrites, written);
    // Guards the test itself: if the demo file had no blank block, both runs would write the same
    // number and the comparison would prove nothing.
    EXPECT_LT(written, blocks);
}

// The skipped blocks are still the verify's: a block the erase left holding the old program is not
// what the file's image says there, and the update ends as any other whose flash differs.
TEST_F(FirmwareTest, ABlankBlockTheEraseMissedFailsTheVerifyAlsoWhenItIsNotWritten)
{
    // The word address at which block 64 starts. The block has to be one the demo file leaves
    // blank, since a block with content is written and not skipped.
    constexpr std::uint32_t kMissedBlock = 64 * kBlockWords;
    FlashImage programmed = sim.flash();
    // Flash bytes come two to a word, so the word address is doubled for the byte offset. Any
    // content other than the erased state would do; 0x12 stands for the old program.
    std::fill_n(programmed.bytes.begin() + 2 * kMissedBlock, kBlockBytes, std::uint8_t{0x12});
    sim.setFlash(programmed);
    sim.setEraseKeepsBlock(kMissedBlock);
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string(), "--skip-blank"});
    EXPECT_EQ(result.exitCode, 10) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Firmware wurde nicht übertragen"));
    // After a failed verify the drive stays in the bootloader and does not start a program that
    // differs from the file.
    EXPECT_EQ(sim.mode(), DriveMode::Bootloader);
}

// Where no copy of the start words can be kept, the command line refuses before the drive is
// touched, naming the folder and why, unless told to go on without it.
TEST_F(FirmwareTest, UpdateWithoutAPlaceForTheStartWordsIsRefusedUnlessAskedFor)
{
    // A plain file under the folder's name keeps the folder from being created. The temporary
    // stream is closed at the end of the statement, so the file exists before the run.
    std::ofstream(stateFolder()) << "a file where the folder should be";
    const std::vector<std::string> update{"firmware",        "update",     kDemo,        "--yes",
                                          "--password-file", passwordFile, "--dump-dir", scratch.string()};
    sim.clearRequests();
    const CliRunResult refused = run(update);
    EXPECT_EQ(refused.exitCode, 6) << refused.err;
    // The expected text stops after the colon, because the reason behind it comes from the system
    // and its wording can differ.
    EXPECT_THAT(refused.err, HasSubstr("Die Startwörter des Geräts können nicht gesichert werden\n  " +
                                       stateFolder().string() + ": "));
    EXPECT_THAT(refused.err, HasSubstr("--no-keep-start-words"));
    // Refusing after the first request would be too late: the log must be empty, not merely free
    // of erases.
    EXPECT_TRUE(requestsSeen().empty());

    std::vector<std::string> anyway = update;
    anyway.push_back("--no-keep-start-words");
    const CliRunResult done = run(anyway);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(sim.mode(), DriveMode::Application);
}

// A dump lost after a transferred update: the drive is done, the output is lost (exit 12), and the
// line comes after the update's own result.
TEST_F(FirmwareTest, ADumpLostAfterATransferredUpdateEndsWithExitCodeTwelve)
{
    // Turns the name of the second dump into a folder, which cannot be opened as a file. The entry
    // inside keeps it from being removed or replaced like an empty folder.
    std::filesystem::create_directories(scratch / "fwdump_mod.hex" / "in-the-way");
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string()});
    EXPECT_EQ(result.exitCode, 12) << result.err;
    const std::size_t transferred = result.err.find("Firmware wurde erfolgreich übertragen\n");
    const std::size_t lost = result.err.find("Diagnosedatei nicht vollständig geschrieben\n  " +
                                             (scratch / "fwdump_mod.hex").string() + ": ");
    // The lost line has to be found before the comparison, as npos is the largest value and would
    // pass as later. For the other position npos does no harm: the comparison then fails, as it
    // should.
    ASSERT_NE(lost, std::string::npos) << result.err;
    EXPECT_LT(transferred, lost);
    // Only the dump that was completely written is announced; the lost one must not appear as a
    // result.
    EXPECT_EQ(result.out, "dump: " + (scratch / "fwdump.hex").string() + "\n");
    EXPECT_EQ(sim.mode(), DriveMode::Application);
}

// On a production line every update is a program run of its own. A run cut off after it erased
// the drive's start words leaves a copy of them in the state folder, and the next run puts them
// back; without that copy a run stops before erasing and says why.
TEST_F(FirmwareTest, ARunCutOffAtTheFirstFlashWriteIsFinishedByTheNextRun)
{
    // Info, five EEPROM reads, the read of the start words, then one erase per block.
    constexpr std::uint64_t kFirstWrite = 8 + 7936 / 32;
    const std::vector<std::string> arguments{"firmware",        "update",     kDemo,        "--yes",
                                             "--password-file", passwordFile, "--dump-dir", scratch.string()};
    // The tool waits out its last stray byte on its own clock, which runs faster here than the
    // drive's pause; the next run starts after the pause a run of its own takes to come up.
    const auto update = [this, &arguments] {
        const CliRunResult result = run(arguments);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return result;
    };
    // The reference run: what it leaves in flash and EEPROM is what the resumed update has to
    // reach. It must succeed, or the comparisons below have no meaning.
    ASSERT_EQ(update().exitCode, 0);
    const FlashImage uninterruptedFlash = sim.flash();
    const EepromImage uninterruptedEeprom = sim.eeprom();

    // Requests are numbered over the whole life of the simulator, so those of the reference run
    // are added to reach the first write of the next run.
    sim.silenceFromRequest(DriveMode::Bootloader, sim.requestCount(DriveMode::Bootloader) + kFirstWrite);
    const CliRunResult cut = update();
    EXPECT_EQ(cut.exitCode, 10) << cut.err;
    sim.clearFaults();
    ASSERT_EQ(sim.mode(), DriveMode::Bootloader);
    const FlashImage cutOff = sim.flash();
    for (std::size_t word = 0; word < 4; ++word) {
        // A word is stored low byte first and has 14 bits, so the two upper bits of the second
        // byte are masked out. Bytes FF and 3F give 0xFF | 0x3F00 = 0x3FFF, the erased value; FF
        // and FF give the same.
        ASSERT_EQ(cutOff.bytes[2 * word] | (cutOff.bytes[2 * word + 1] & 0x3F) << 8, 0x3FFF)
            << "word " << word;
    }

    // Starts with the drive still in the bootloader and its start words erased, so the right words
    // can come only from the copy in the state folder. Equal flash contents afterwards show that
    // they were put back.
    const CliRunResult next = update();
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(sim.flash().bytes, uninterruptedFlash.bytes);
    EXPECT_EQ(sim.eeprom().bytes, uninterruptedEeprom.bytes);

    // Recreates the moment after the cut-off, this time with the copy gone. The flash has to be
    // set back as well, because the run before repaired it.
    std::filesystem::remove_all(stateFolder());
    sim.setMode(DriveMode::Bootloader);
    sim.setFlash(cutOff);
    const CliRunResult withoutCopy = update();
    EXPECT_EQ(withoutCopy.exitCode, 9);
    EXPECT_THAT(withoutCopy.err, HasSubstr("Startwörter des Geräts gelöscht, keine Kopie bekannt\n"));
    // The reading itself worked, so the message must name the erased words and not a failed read.
    EXPECT_THAT(withoutCopy.err, ::testing::Not(HasSubstr("Flash-Read fehlgeschlagen")));
    // Unchanged flash shows that the run stopped before its first erase.
    EXPECT_EQ(sim.flash().bytes, cutOff.bytes);
}

TEST_F(FirmwareTest, QuietShowsOnlyFailuresAndVerboseEveryFrame)
{
    const CliRunResult quiet = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                    "--dump-dir", scratch.string(), "-q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    sim.setSilent(true);
    const CliRunResult failed = run({"identify", "--quiet"});
    EXPECT_EQ(failed.exitCode, 4);
    EXPECT_THAT(failed.err, HasSubstr("Timeout\n"));
    // Quiet drops the status lines, but the reason of a failure still has to be shown.
    EXPECT_EQ(failed.err.find("Status:"), std::string::npos);

    sim.setSilent(false);
    sim.setVersion("V21");
    const CliRunResult traced = run({"identify", "-v"});
    EXPECT_EQ(traced.exitCode, 0);
    // The identify request and its reply, with the time since the start.
    EXPECT_THAT(traced.err, ::testing::ContainsRegex("[0-9]+\\.[0-9]{3} > 3F 00 C1\n"));
    // The third byte counts the data: 56 32 31 are the three characters of V21 in ASCII. The last
    // byte is left open in the pattern.
    EXPECT_THAT(traced.err, ::testing::ContainsRegex("[0-9]+\\.[0-9]{3} < C0 00 03 56 32 31 [0-9A-F]{2}\n"));
}

// File and password are checked and the first dump is written before consent is asked for. Without
// --yes the run ends there with code 11: no request reaches the drive, and the second dump is not
// announced.
TEST_F(FirmwareTest, UpdateWithoutYesLeavesTheDriveUntouched)
{
    const CliRunResult result = run({"firmware", "update", kDemo, "--dump-dir", scratch.string()}, "vexlo\n");
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_THAT(result.err, HasSubstr("Firmware-File ist gültig, Firmware Update starten\n\nSCHALTEN SIE"));
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump.hex"));
    EXPECT_EQ(result.out, "dump: " + (scratch / "fwdump.hex").string() + "\n");
}

TEST_F(FirmwareTest, OnlyARefusedPasswordThatEndsInASpaceGetsTheHint)
{
    const std::string wrongPassword = writeFile("wrong.txt", "vexl0\n").string();
    const CliRunResult wrong = runWithoutPort({"firmware", "check", kDemo, "--password-file", wrongPassword});
    EXPECT_EQ(wrong.exitCode, 7);
    EXPECT_THAT(wrong.err, Not(HasSubstr("Hinweis")));

    const std::string spaced = writeFile("spaced.txt", "vexlo \n").string();
    // The update command has to give the same hint as the check, so it is tried here with the
    // password that ends in a space.
    const CliRunResult update = run(
        {"firmware", "update", kDemo, "--yes", "--password-file", spaced, "--dump-dir", scratch.string()});
    EXPECT_EQ(update.exitCode, 7);
    EXPECT_THAT(update.err,
                HasSubstr("Ungültiges Passwort\nHinweis: Das Passwort in " + spaced + " endet mit"));
}

TEST_F(FirmwareTest, UpdateFailuresEndInTheirExitCodes)
{
    struct Case {
        const char* name;
        std::string file;
        // Prepares the simulator for one case, after the faults of the case before have been
        // cleared.
        std::function<void(DriveSimulator&)> fault;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"other product", kOtherProduct, [](DriveSimulator&) {}, 8,
         "Die Firmware ist nicht für Vexlo Drive bestimmt\n"},
        {"no bootloader", kDemo, [](DriveSimulator& s) { s.setBootloaderSilent(true); }, 9,
         "Bootloader nicht gefunden\n"},
        {"verify mismatch", kDemo, [](DriveSimulator& s) { s.setVerifyMismatch(true); }, 10,
         "Status: Bootloader: Verify Fehlgeschlagen\nFirmware wurde nicht übertragen\n"},
        {"missing file", kDemo + ".none", [](DriveSimulator&) {}, 6, "Firmwaredatei nicht gefunden\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        // A case such as the verify mismatch can leave the drive in the bootloader, so each case
        // begins again in application mode. The fault is set last, because clearFaults would
        // remove it.
        sim.setMode(DriveMode::Application);
        c.fault(sim);
        const CliRunResult result = run({"firmware", "update", c.file, "--yes", "--password-file",
                                         passwordFile, "--dump-dir", scratch.string()});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

// The info, five EEPROM reads, the read of the start words and 248 erases come first.
constexpr std::uint64_t kFirstFlashWrite = 256;

TEST_F(FirmwareTest, ASpoiltWriteReplyIsRetriedAndTheTraceMarksTheRetry)
{
    // The simulator is new in this test and has seen no bootloader request yet, so the number is
    // used without adding an earlier count.
    sim.corruptReplyToRequest(DriveMode::Bootloader, kFirstFlashWrite);
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string(), "-v"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err,
                ::testing::ContainsRegex(
                    "[0-9]+\\.[0-9]{3} ! retry 2 of 5: request 04 at 0x0000 after checksum error\n"));
    EXPECT_EQ(sim.mode(), DriveMode::Application);
}

TEST_F(FirmwareTest, WithOneTryASpoiltWriteReplyEndsTheUpdate)
{
    sim.corruptReplyToRequest(DriveMode::Bootloader, kFirstFlashWrite);
    // The trace stays on, since a missing retry line says something only where retries would be
    // shown.
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string(), "-v", "--tries=1"});
    EXPECT_EQ(result.exitCode, 10);
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("! retry")));
    EXPECT_EQ(sim.mode(), DriveMode::Bootloader);
}

// The password is judged before anything is written: no dump, no path on standard output and no
// request to the drive, even though --yes was given.
TEST_F(FirmwareTest, UpdateWithAWrongPasswordWritesNothing)
{
    const CliRunResult result =
        run({"firmware", "update", kDemo, "--yes", "--dump-dir", scratch.string()}, "nope\n");
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_THAT(result.err, HasSubstr("Ungültiges Passwort\n"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "fwdump.hex"));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
} // namespace zelvano::test
