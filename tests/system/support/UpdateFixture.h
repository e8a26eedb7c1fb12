#pragma once

#include "UpdateExpectations.h"
#include "UpdateRig.h"
#include "sim/DriveSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {

// The bootloader requests of a whole update of a drive whose application answered, by number as
// the simulator counts them (from 1), for the default application area of 7936 words.
struct UpdateRequests {
    static constexpr std::uint64_t kInfo = 1;
    static constexpr std::uint64_t kFirstEepromRead = 2;
    static constexpr std::uint64_t kReadFlash = 7;
    static constexpr std::uint64_t kBlocks = 7936 / 32;
    static constexpr std::uint64_t kFirstErase = 8;
    static constexpr std::uint64_t kFirstWrite = kFirstErase + kBlocks;
    static constexpr std::uint64_t kVerify = kFirstWrite + kBlocks;
    static constexpr std::uint64_t kFirstEepromWrite = kVerify + 1;
    static constexpr std::uint64_t kFirstEepromReadBack = kFirstEepromWrite + 16;
    static constexpr std::uint64_t kRun = kFirstEepromReadBack + 16;
};

// A simulated drive, the update's core wired to it, and the test firmware in a scratch folder that
// also takes the dumps.
class UpdateTest : public ::testing::Test {
public:
    void SetUp() override;
    void startDrive(DriveSimulatorOptions options = {});

    // The drive as an update leaves it when it is cut off after erasing the lowest block: in its
    // bootloader, words 0-31 erased.
    FlashImage cutOffAfterTheFirstErase();

    // The bootloader requests the drive received, as command bytes.
    [[nodiscard]] std::vector<std::uint8_t> bootloaderCommands() const;
    [[nodiscard]] std::string callsText() const;

    ScratchFolder scratch;
    FirmwareContents firmware = testFirmwareContents();
    std::filesystem::path firmwareFile;
    std::unique_ptr<DriveSimulator> sim;
    std::unique_ptr<UpdateRig> rig;
    FlashImage driveFlash;
    EepromImage driveEeprom;
};

// Where two images first differ, for a readable failure; empty when equal.
template <std::size_t N>
[[nodiscard]] std::string firstDifference(const std::array<std::uint8_t, N>& actual,
                                          const std::array<std::uint8_t, N>& expected)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (actual[i] != expected[i]) {
            return "byte " + std::to_string(i) + ": " + std::to_string(actual[i]) + " instead of " +
                   std::to_string(expected[i]);
        }
    }
    return {};
}

} // namespace zelvano::test
