// The bootloader link through the product port against the drive simulator on a pseudo-terminal:
// the whole programming cycle as the update runs it, and the faults the update must notice.
#include "link/qt/QtSerialPort.h"
#include "sim/DriveSimulator.h"
#include "update/BootloaderLink.h"
#include "update/ImagePatches.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace zelvano {
namespace {

constexpr std::uint16_t kWords = 7936;

// The generator's fixed seed gives the same image on every run, so a failure can be repeated.
FlashImage randomFirmware()
{
    FlashImage image;
    std::mt19937 generator(7);
    for (std::size_t byte = 0; byte < FlashImage::kSize; ++byte) {
        // Program words are 14 bits wide.
        image.bytes[byte] = static_cast<std::uint8_t>(generator() & (byte % 2 ? 0x3F : 0xFF));
    }
    return image;
}

class BootloaderSimulatorTest : public ::testing::Test {
protected:
    static DriveSimulatorOptions options()
    {
        DriveSimulatorOptions result;
        result.startInBootloader = true;
        result.applicationWords = kWords;
        return result;
    }

    // The order matters: the simulator must run before its terminal can be opened, and the link
    // needs the open port. The last check makes sure each test begins with the link knowing the
    // area size of 7936 words.
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.start()) << m_sim.lastError();
        ASSERT_TRUE(m_port.open(m_sim.slavePath(), kDriveBaudRate)) << m_port.lastError();
        ASSERT_EQ(m_link.findBootloader(), LinkResult::Ok);
        ASSERT_EQ(m_link.applicationWords(), kWords);
    }

    // Erase, write and compare the checksums, as the update does; true when they agree.
    [[nodiscard]] bool programAndVerify(const FlashImage& image)
    {
        // These expectations record a failure but do not stop the function, so the checksums are
        // still compared after a failed erase or write.
        EXPECT_EQ(m_link.eraseFlash(), LinkResult::Ok);
        EXPECT_EQ(m_link.writeFlash(image), LinkResult::Ok);
        std::array<std::uint16_t, 256> expected{};
        std::array<std::uint16_t, 256> drive{};
        EXPECT_TRUE(m_link.expectedBlockChecksums(image, expected));
        // As in the update, the verify's own result does not decide; the comparison does.
        static_cast<void>(m_link.driveBlockChecksums(drive));
        return expected == drive;
    }

    DriveSimulator m_sim{options()};
    QtSerialPort m_port;
    SystemClock m_clock;
    std::vector<int> m_progress;
    // Declared last because it is built from the port and the clock, and its callback appends to
    // the progress list; members are constructed in order of declaration.
    BootloaderLink m_link{m_port, m_clock, [this](int percent) { m_progress.push_back(percent); }};
};

TEST_F(BootloaderSimulatorTest, WholeProgrammingCycleLeavesTheDriveRunningTheNewFirmware)
{
    EepromImage eeprom;
    eeprom.bytes[EepromImage::kProductTagAddress] = EepromImage::kProductTag;
    // The carried-over values are read from the drive before anything is programmed, because
    // writeEeprom later replaces the contents they come from.
    for (const CarryOverRule& rule : kCarryOverRules) {
        std::array<std::uint8_t, kLongestCarryOverRead> read{};
        ASSERT_EQ(m_link.readEeprom(rule.address, rule.count, read), LinkResult::Ok);
        ASSERT_TRUE(applyCarryOver(eeprom, rule, std::span(read.data(), rule.count)));
    }
    FlashImage image = randomFirmware();
    // An untouched copy, since the next steps change the start of the image; the final check needs
    // the original first 8 bytes.
    const FlashImage firmware = image;
    ASSERT_TRUE(relocateResetVector(image, kWords));
    // The image's first four words are replaced by those the drive already holds. This must follow
    // the relocation, which needs the firmware's own start words still in place.
    ASSERT_EQ(m_link.readFlash(0, 4, std::span(image.bytes.data(), 8)), LinkResult::Ok);

    ASSERT_TRUE(programAndVerify(image));
    ASSERT_EQ(m_link.writeEeprom(eeprom), LinkResult::Ok);
    m_link.startApplication();

    const FlashImage drive = m_sim.flash();
    // Two bytes per word, so the comparison covers the first 15872 bytes, the whole application
    // area, including the four words taken from the drive.
    EXPECT_TRUE(std::equal(drive.bytes.begin(), drive.bytes.begin() + 2 * kWords, image.bytes.begin()));
    // The firmware's original first four words must now be the last four of the area, at bytes
    // 15864 to 15871.
    EXPECT_TRUE(
        std::equal(firmware.bytes.begin(), firmware.bytes.begin() + 8, drive.bytes.begin() + 2 * kWords - 8));
    EXPECT_EQ(m_sim.eeprom().bytes, eeprom.bytes);
    EXPECT_EQ(m_sim.mode(), DriveMode::Application);
}

TEST_F(BootloaderSimulatorTest, AVerifyMismatchIsSeen)
{
    m_sim.setVerifyMismatch(true);
    // Erase and write must still succeed here, as programAndVerify expects both; only the checksum
    // comparison may give false.
    EXPECT_FALSE(programAndVerify(randomFirmware()));
}

TEST_F(BootloaderSimulatorTest, ChecksumErrorsFailTheRequests)
{
    // Switched on only after SetUp, whose search for the bootloader has to succeed first.
    m_sim.setBootloaderCrcErrors(true);
    std::array<std::uint8_t, 3> bytes{};
    EXPECT_EQ(m_link.readEeprom(0xFD, 3, bytes), LinkResult::ChecksumError);
    EXPECT_EQ(m_link.eraseFlash(), LinkResult::ChecksumError);
    // The failed erase must not have reported any progress.
    EXPECT_TRUE(m_progress.empty());
}

TEST_F(BootloaderSimulatorTest, AnImplausibleAreaSizeIsRefusedAndTheKnownOneKept)
{
    // SetUp has already stored 7936 words, so the refused answer of 8200 must leave that value in
    // the link unchanged.
    m_sim.setApplicationWords(8200);
    EXPECT_EQ(m_link.readBootloaderInfo(), LinkResult::Refused);
    EXPECT_EQ(m_link.applicationWords(), kWords);
}

} // namespace
} // namespace zelvano
