#include "CliFixture.h"

#include "update/FirmwareLayout.h"

#include <filesystem>
#include <fstream>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
const std::string kDemo = (kDemoFolder / "demo.bin").string();
const std::string kOtherProduct = (kDemoFolder / "demo-other-product.bin").string();

class FirmwareTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        passwordFile = writeFile("password.txt", "vexlo\n").string();
    }

    // A copy of the demo file cut short, or with one bit of the unlock block's ciphertext flipped.
    std::string damagedCopy(std::size_t keepBytes, bool flipUnlockByte) const
    {
        std::ifstream in(kDemo, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(std::min(bytes.size(), keepBytes));
        if (flipUnlockByte) {
            bytes[kSectionTagSize] = static_cast<char>(bytes[kSectionTagSize] ^ 0x01);
        }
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
    EXPECT_TRUE(sim.requests().empty());
}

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
    const Case cases[] = {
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
         "cannot read the password file"},
        {"other product",
         {"firmware", "check", kOtherProduct, "--password-file", passwordFile},
         "",
         8,
         "Die Firmware ist nicht für Vexlo Drive bestimmt\n"},
        {"missing file",
         {"firmware", "check", kDemo + ".none", "--password-file", passwordFile},
         "",
         6,
         "Firmwaredatei nicht gefunden\n"},
        {"damaged unlock section",
         {"firmware", "check", damagedCopy(100000, true), "--password-file", passwordFile},
         "",
         6,
         "unlock section: damaged\n"},
        {"cut short",
         {"firmware", "check", damagedCopy(8000, false), "--password-file", passwordFile},
         "",
         6,
         "ungültige Firmwaredatei\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRunResult result = runWithoutPort(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

TEST_F(FirmwareTest, UpdateEndToEndWithTheDemoFile)
{
    const CliRunResult result = run({"firmware", "update", kDemo, "--yes", "--password-file", passwordFile,
                                     "--dump-dir", scratch.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("Firmware wurde erfolgreich übertragen\n"));
    std::size_t at = 0;
    for (const char* status :
         {"Status: Bootloader...\n", "Status: Bootloader: Erase Flash\n", "Status: Bootloader: Write Flash\n",
          "Status: Bootloader: Write EEPROM\n", "Status: Bootloader: OK\n", "Status: Getrennt\n"}) {
        const std::size_t found = result.err.find(status, at);
        ASSERT_NE(found, std::string::npos) << status << " in\n" << result.err;
        at = found;
    }
    EXPECT_THAT(result.err, HasSubstr("] 100 % Bootloader: Erase Flash"));
    EXPECT_THAT(result.err, HasSubstr("] 99 % Bootloader: Write Flash"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump.hex"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump_mod.hex"));
    EXPECT_EQ(sim.mode(), DriveMode::Application);
    EXPECT_EQ(sim.eeprom().bytes[EepromImage::kProductTagAddress], EepromImage::kProductTag);
}

TEST_F(FirmwareTest, UpdateWithoutYesLeavesTheDriveUntouched)
{
    const CliRunResult result = run({"firmware", "update", kDemo, "--dump-dir", scratch.string()}, "vexlo\n");
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_THAT(result.err, HasSubstr("Firmware-File ist gültig, Firmware Update starten\n\nSCHALTEN SIE"));
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump.hex"));
}

TEST_F(FirmwareTest, UpdateFailuresEndInTheirExitCodes)
{
    struct Case {
        const char* name;
        std::string file;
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
        sim.setMode(DriveMode::Application);
        c.fault(sim);
        const CliRunResult result = run({"firmware", "update", c.file, "--yes", "--password-file",
                                         passwordFile, "--dump-dir", scratch.string()});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.err, HasSubstr(c.message));
    }
}

TEST_F(FirmwareTest, UpdateWithAWrongPasswordWritesNothing)
{
    const CliRunResult result =
        run({"firmware", "update", kDemo, "--yes", "--dump-dir", scratch.string()}, "nope\n");
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_THAT(result.err, HasSubstr("Ungültiges Passwort\n"));
    EXPECT_FALSE(std::filesystem::exists(scratch / "fwdump.hex"));
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
} // namespace zelvano::test
