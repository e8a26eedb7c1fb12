#pragma once

#include "sim/DriveSimulator.h"
#include "support/PtyClient.h"

#include <gtest/gtest.h>
#include <memory>

namespace zelvano::test {

inline constexpr std::uint8_t kIdentify = 0x3F;
inline constexpr std::uint8_t kAction = 0x41;
inline constexpr std::uint8_t kEndConnection = 0x43;
inline constexpr std::uint8_t kGetParameter = 0x47;
inline constexpr std::uint8_t kSetParameter = 0x53;

// A running simulator with short motions and a client on its terminal.
class SimulatorTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kTravel{300};
    static constexpr std::chrono::milliseconds kVentilation{300};

    void SetUp() override { startWith(fastOptions()); }

    [[nodiscard]] static DriveSimulatorOptions fastOptions();
    void startWith(const DriveSimulatorOptions& options);
    // The operating-data block as the tool reads it; empty if the reply is not a good one.
    [[nodiscard]] Bytes readBlock();
    // Polls the block until pred holds or the wait ends; the last block read.
    template <typename Pred>
    Bytes pollBlockUntil(Pred pred, std::chrono::milliseconds wait = std::chrono::milliseconds(3000))
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        Bytes block = readBlock();
        while (!pred(block) && std::chrono::steady_clock::now() < deadline) {
            block = readBlock();
        }
        return block;
    }
    // Puts the drive into its bootloader through action '9' and syncs with it.
    void enterBootloader();

    std::unique_ptr<DriveSimulator> sim;
    std::unique_ptr<PtyClient> client;
};

} // namespace zelvano::test
