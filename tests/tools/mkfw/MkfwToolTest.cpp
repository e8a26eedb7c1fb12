#include "MkfwRun.h"

#include "support/ScratchFolder.h"
#include "update/FirmwareFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Unpacked {
    bool unlocked = false;
    bool valid = false;
    UnlockBlock unlockBlock{};
    std::unique_ptr<FlashImage> flash = std::make_unique<FlashImage>();
    std::unique_ptr<EepromImage> eeprom = std::make_unique<EepromImage>();

    [[nodiscard]] bool opensWith(std::u16string_view password) const
    {
        const PasswordCheck check = computePasswordCheck(password);
        return unlocked && std::equal(check.begin(), check.end(), unlockBlock.begin());
    }
};

Unpacked unpack(const std::filesystem::path& path)
{
    Unpacked result;
    auto file = openFirmwareFile(path);
    if (file && readUnlockSection(*file, result.unlockBlock)) {
        result.unlocked = true;
        result.valid = readImageSections(*file, *result.flash, *result.eeprom).valid;
    }
    return result;
}

Bytes readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ToolRun {
    int exitCode;
    std::string errors;
};

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& standardInput = "")
{
    std::istringstream in(standardInput);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = mkfw::runMkfw(arguments, {in}, out, err);
    return {exitCode, err.str()};
}

class MkfwTool : public testing::Test {
protected:
    MkfwTool()
    {
        for (std::size_t i = 0; i < m_flash.size(); ++i) {
            m_flash[i] = static_cast<std::uint8_t>(i % 251);
        }
        for (std::size_t i = 0; i < m_eeprom.size(); ++i) {
            m_eeprom[i] = static_cast<std::uint8_t>(255 - i);
        }
        m_eeprom[0xF7] = 0xED;
        m_flashPath = m_folder.write("flash.bin", m_flash);
        m_eepromPath = m_folder.write("eeprom.bin", m_eeprom);
    }

    [[nodiscard]] std::vector<std::string> arguments(const std::string& output) const
    {
        return {"--flash", m_flashPath.string(), "--eeprom", m_eepromPath.string(), "--output", output};
    }

    test::ScratchFolder m_folder;
    Bytes m_flash = Bytes(16384);
    Bytes m_eeprom = Bytes(256);
    std::filesystem::path m_flashPath;
    std::filesystem::path m_eepromPath;
};

TEST_F(MkfwTool, RawImagesAndAPasswordFromStandardInputRoundTrip)
{
    const std::string output = (m_folder.path() / "out.bin").string();
    const ToolRun run = runTool(arguments(output), "Passwort99\nignored\n");
    ASSERT_EQ(run.exitCode, mkfw::kExitWritten) << run.errors;
    EXPECT_NE(run.errors.find("first 8"), std::string::npos) << "no note that only 8 characters count";
    const Unpacked unpacked = unpack(output);
    ASSERT_TRUE(unpacked.valid);
    EXPECT_TRUE(unpacked.opensWith(u"Passwort"));
    EXPECT_FALSE(unpacked.opensWith(u"passwort"));
    EXPECT_TRUE(std::equal(m_flash.begin(), m_flash.end(), unpacked.flash->bytes.begin()));
    EXPECT_TRUE(std::equal(m_eeprom.begin(), m_eeprom.end(), unpacked.eeprom->bytes.begin()));
}

TEST_F(MkfwTool, HexImagesASpareBlockAndAPasswordFile)
{
    const auto flashHex = m_folder.writeText("flash.HEX", ":0400020001020304F0\r\n:00000001FF\r\n");
    const auto eepromHex = m_folder.writeText("eeprom.hex", ":0100F700ED1B\n:00000001FF\n");
    const Bytes spare(16, 0x42);
    const auto sparePath = m_folder.write("spare.bin", spare);
    const auto passwordPath = m_folder.writeText("password.txt", "vexlo\n");
    const std::string output = (m_folder.path() / "hex.bin").string();
    const ToolRun run =
        runTool({"--flash", flashHex.string(), "--eeprom", eepromHex.string(), "--spare", sparePath.string(),
                 "--password-file", passwordPath.string(), "--output", output},
                "not this one\n");
    ASSERT_EQ(run.exitCode, mkfw::kExitWritten) << run.errors;
    const Unpacked unpacked = unpack(output);
    ASSERT_TRUE(unpacked.valid);
    EXPECT_TRUE(unpacked.opensWith(u"vexlo"));
    FlashImage expectedFlash;
    expectedFlash.bytes[2] = 1;
    expectedFlash.bytes[3] = 2;
    expectedFlash.bytes[4] = 3;
    expectedFlash.bytes[5] = 4;
    EXPECT_EQ(unpacked.flash->bytes, expectedFlash.bytes);
    EXPECT_TRUE(isForThisProduct(*unpacked.eeprom));
    EXPECT_EQ(unpacked.eeprom->bytes[0xF6], 0xFF);
}

TEST_F(MkfwTool, RefusesBadInputWithoutWritingAFile)
{
    const auto shortFlash = m_folder.write("short.bin", Bytes(16383, 0));
    const auto badHex = m_folder.writeText("bad.hex", ":0400020001020304F1\n:00000001FF\n");
    const auto emptyPassword = m_folder.writeText("empty.txt", "\n");
    const std::string output = (m_folder.path() / "refused.bin").string();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string standardInput;
        int exitCode;
    };
    const auto with = [&](std::vector<std::string> extra) {
        auto all = arguments(output);
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Case cases[] = {
        {"password as an argument", with({"--password", "vexlo"}), "vexlo\n", mkfw::kExitBadArguments},
        {"flash one byte short",
         {"--flash", shortFlash.string(), "--eeprom", m_eepromPath.string(), "--output", output},
         "vexlo\n",
         mkfw::kExitBadInput},
        {"bad HEX checksum",
         {"--flash", badHex.string(), "--eeprom", m_eepromPath.string(), "--output", output},
         "vexlo\n",
         mkfw::kExitBadInput},
        {"missing EEPROM file",
         {"--flash", m_flashPath.string(), "--eeprom", "/nonexistent/e.bin", "--output", output},
         "vexlo\n",
         mkfw::kExitBadInput},
        {"spare block of the wrong size", with({"--spare", m_flashPath.string()}), "vexlo\n",
         mkfw::kExitBadInput},
        {"nothing on standard input", arguments(output), "", mkfw::kExitBadPassword},
        {"empty password file", with({"--password-file", emptyPassword.string()}), "vexlo\n",
         mkfw::kExitBadPassword},
        {"password file missing", with({"--password-file", "/nonexistent/p.txt"}), "vexlo\n",
         mkfw::kExitBadPassword},
        {"password file is a folder", with({"--password-file", m_folder.path().string()}), "vexlo\n",
         mkfw::kExitBadPassword},
        {"invalid UTF-8 password", arguments(output), "\xFF\xFE\n", mkfw::kExitBadPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(c.arguments, c.standardInput);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.errors.find("zelvano-mkfw: "), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(MkfwTool, AnOutputThatNamesAnInputIsRefusedAndTheInputKept)
{
    const auto password = m_folder.writeText("pw.txt", "vexlo\n");
    const std::string flashAgain = (m_folder.path() / "." / m_flashPath.filename()).string();
    for (const std::string& output :
         {m_flashPath.string(), flashAgain, m_eepromPath.string(), password.string()}) {
        SCOPED_TRACE(output);
        std::vector<std::string> all = arguments(output);
        all.insert(all.end(), {"--password-file", password.string()});
        const ToolRun run = runTool(all, "");
        EXPECT_EQ(run.exitCode, mkfw::kExitBadArguments);
        EXPECT_NE(run.errors.find("names an input file"), std::string::npos) << run.errors;
        EXPECT_EQ(readBytes(m_flashPath), m_flash);
        EXPECT_EQ(readBytes(m_eepromPath), m_eeprom);
    }
    EXPECT_EQ(readBytes(password), (Bytes{'v', 'e', 'x', 'l', 'o', '\n'}));
}

TEST_F(MkfwTool, AnUnwritableOutputIsReported)
{
    const ToolRun run =
        runTool(arguments((m_folder.path() / "no-such-folder" / "out.bin").string()), "vexlo\n");
    EXPECT_EQ(run.exitCode, mkfw::kExitNotWritten);
}

TEST_F(MkfwTool, TheInstalledProgramReadsThePasswordFromItsStandardInput)
{
    const auto output = m_folder.path() / "piped.bin";
    const std::string command = "printf 'vexlo\\n' | '" + std::string(ZELVANO_MKFW_PATH) + "' --flash '" +
                                m_flashPath.string() + "' --eeprom '" + m_eepromPath.string() +
                                "' --output '" + output.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(unpack(output).opensWith(u"vexlo"));

    const std::string refused = "'" + std::string(ZELVANO_MKFW_PATH) + "' --password vexlo 2>/dev/null";
    const int status = std::system(refused.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), mkfw::kExitBadArguments);
}

TEST(DemoFirmware, TheBuildsDemoFilesOpenWithTheDemoPassword)
{
    const std::filesystem::path folder = ZELVANO_DEMO_FIRMWARE_DIR;
    const Unpacked demo = unpack(folder / "demo.bin");
    ASSERT_TRUE(demo.valid);
    EXPECT_TRUE(demo.opensWith(u"vexlo"));
    EXPECT_TRUE(isForThisProduct(*demo.eeprom));
    const auto& flash = demo.flash->bytes;
    bool startIsErased = true;
    for (std::size_t word = 0; word < 4; ++word) {
        const unsigned value = flash[2 * word] | (flash[2 * word + 1] << 8);
        startIsErased = startIsErased && (value & 0x3FFF) == 0x3FFF;
    }
    EXPECT_FALSE(startIsErased) << "no application in words 0-3";

    const Unpacked other = unpack(folder / "demo-other-product.bin");
    ASSERT_TRUE(other.valid);
    EXPECT_TRUE(other.opensWith(u"vexlo"));
    EXPECT_FALSE(isForThisProduct(*other.eeprom));
    EXPECT_EQ(other.eeprom->bytes[0xF7], 0xEC);
}

} // namespace
} // namespace zelvano
