#include "update/HexDump.h"

#include "update/MemoryImages.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zelvano {
namespace {

const std::string kFs(32, 'F');
const std::string kEnd = ":00000001FF\r\n";

class HexDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() / ("hexdump-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    [[nodiscard]] std::string contents(const std::string& name = "fwdump.hex") const
    {
        std::ifstream file(m_folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> result;
        std::size_t from = 0;
        for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
            result.push_back(text.substr(from, end - from));
            from = end + 2;
        }
        EXPECT_EQ(from, text.size()) << "text after the last CR LF";
        return result;
    }

    std::filesystem::path m_folder;
};

TEST_F(HexDump, WholeErasedFlashGivesItsFirstAndLastRecordsAndTheEnd)
{
    const FlashImage flash;
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, flash.bytes), 0);

    const auto records = lines(contents());
    ASSERT_EQ(records.size(), 1025u);
    EXPECT_EQ(records.front(), ":10000000" + kFs + "00");
    EXPECT_EQ(records[1], ":10001000" + kFs + "F0");
    EXPECT_EQ(records[1023], ":103FF000" + kFs + "D1");
    EXPECT_EQ(records.back(), ":00000001FF");
}

TEST_F(HexDump, EepromRecordTypeAppendsAfterTheFlashPart)
{
    const std::vector<std::uint8_t> flash(32, 0xFF);
    const EepromImage eeprom;
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, flash), 0);
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", true, kHexEepromRecord, 16, eeprom.bytes), 0);

    const auto records = lines(contents());
    ASSERT_EQ(records.size(), 2u + 1u + 16u + 1u);
    EXPECT_EQ(records[2], ":00000001FF");
    EXPECT_EQ(records[3], ":1000000A" + kFs + "F6");
    EXPECT_EQ(records[18], ":1000F00A" + kFs + "06");
    EXPECT_EQ(records[19], ":00000001FF");
}

// The update's dump in one whole write is the file of the two calls, and replaces an older one.
TEST_F(HexDump, AnUpdateDumpIsTheFileOfBothCallsWrittenWhole)
{
    FlashImage flash;
    flash.bytes[0] = 0x8A;
    EepromImage eeprom;
    eeprom.bytes[0xFF] = 0x12;
    ASSERT_EQ(writeHexDump(m_folder, "two-calls.hex", false, kHexFlashRecord, 16, flash.bytes), 0);
    ASSERT_EQ(writeHexDump(m_folder, "two-calls.hex", true, kHexEepromRecord, 16, eeprom.bytes), 0);
    std::ofstream(m_folder / "fwdump.hex") << "an older dump";

    EXPECT_EQ(writeUpdateDump(m_folder, "fwdump.hex", flash.bytes, eeprom.bytes), "");
    EXPECT_EQ(contents(), contents("two-calls.hex"));
    EXPECT_NE(writeUpdateDump(m_folder, "fwdump.hex", std::span(flash.bytes).first(15), eeprom.bytes), "");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "fwdump.hex"));
}

TEST_F(HexDump, DataIsUpperCaseHexWithTheChecksumOfItsRecord)
{
    const std::vector<std::uint8_t> data{0xAB, 0xCD, 0x01, 0x00, 0xEF, 0x10};
    ASSERT_EQ(writeHexDump(m_folder, "x.hex", false, 0x00, 3, data), 0);
    // 03+00+00+00+AB+CD+01 = 0x17C -> 0x84; 03+00+03+00+00+EF+10 = 0x105 -> 0xFB.
    EXPECT_EQ(contents("x.hex"), ":03000000ABCD0184\r\n:0300030000EF10FB\r\n" + kEnd);
}

TEST_F(HexDump, CountOfZeroGivesTheEndRecordAloneAlsoWhenAppended)
{
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, {}), 0);
    EXPECT_EQ(contents(), kEnd);
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", true, kHexEepromRecord, 16, {}), 0);
    EXPECT_EQ(contents(), kEnd + kEnd);
}

TEST_F(HexDump, WithoutAppendReplacesAnOlderDump)
{
    const std::vector<std::uint8_t> data(64, 0x00);
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, data), 0);
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, {}), 0);
    EXPECT_EQ(contents(), kEnd);
}

struct RefusedCase {
    const char* name;
    std::string fileName;
    std::uint8_t recordLength;
    std::size_t count;
};

class HexDumpRefusal : public HexDump, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(HexDumpRefusal, ReturnsMinusOneAndLeavesAnOlderFileAsItWas)
{
    const RefusedCase& c = GetParam();
    std::ofstream(m_folder / "fwdump.hex", std::ios::binary) << "older";
    const std::vector<std::uint8_t> data(c.count, 0x5A);

    EXPECT_EQ(writeHexDump(m_folder, c.fileName, false, kHexFlashRecord, c.recordLength, data), -1);
    EXPECT_EQ(contents(), "older");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Arguments, HexDumpRefusal,
                         ::testing::Values(RefusedCase{"ParentName", "..", 16, 16},
                                           RefusedCase{"SlashInName", "../fwdump.hex", 16, 16},
                                           RefusedCase{"BackslashInName", "sub\\fwdump.hex", 16, 16},
                                           RefusedCase{"DriveInName", "C:fwdump.hex", 16, 16},
                                           RefusedCase{"EmptyName", "", 16, 16},
                                           RefusedCase{"PartialLastRecord", "fwdump.hex", 16, 40},
                                           RefusedCase{"ZeroRecordLength", "fwdump.hex", 0, 16},
                                           RefusedCase{"BeyondSixteenBitAddresses", "fwdump.hex", 16,
                                                       0x10010}),
                         test::CaseName());

TEST_F(HexDump, AFileThatCannotBeOpenedGivesMinusOne)
{
    const std::vector<std::uint8_t> data(16, 0x00);
    EXPECT_EQ(writeHexDump(m_folder / "missing", "fwdump.hex", false, kHexFlashRecord, 16, data), -1);
    EXPECT_EQ(writeHexDump(std::filesystem::path(), "fwdump.hex", false, kHexFlashRecord, 16, data), -1);
}

TEST_F(HexDump, SixteenBitAddressesReachTheLastRecordOfAFullSpace)
{
    const std::vector<std::uint8_t> data(0x10000, 0x00);
    ASSERT_EQ(writeHexDump(m_folder, "fwdump.hex", false, kHexFlashRecord, 16, data), 0);
    const auto records = lines(contents());
    ASSERT_EQ(records.size(), 4097u);
    EXPECT_EQ(records[4095], ":10FFF000" + std::string(32, '0') + "01");
}

} // namespace
} // namespace zelvano
