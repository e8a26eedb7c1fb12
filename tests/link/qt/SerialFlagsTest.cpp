/*
 * Checks that a serial port turns low latency on in the driver's flags word at open and puts the
 * earlier word back at close. A fake driver is handed to the port and records its writes, while a
 * pseudo-terminal gives the port something real to open. The fake's final flags and its list of
 * writes are then compared with what each situation calls for.
 */
#include "link/qt/QtSerialPort.h"
#include "sim/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvano::test {
namespace {

using sim::PseudoTerminal;

constexpr int kLowLatency = NativePortTuning::kLowLatencyFlag;
// Flags a USB-serial driver may hold besides low latency; they must come back unchanged.
constexpr int kOtherFlags = 0x0040 | 0x1000;

// A pseudo-terminal has no serial flags, so the driver's flags word is played here: what the
// port reads, and every word it writes.
class DriverFlags final : public SerialFlagsAccess {
public:
    std::optional<int> read(NativePortHandle) override
    {
        return present ? std::optional(flags) : std::nullopt;
    }
    bool write(NativePortHandle, int value) override
    {
        // Recorded before the refusal is decided, so an attempt the driver turns down still shows
        // up in the list.
        writes.push_back(value);
        if (writable) {
            flags = value;
        }
        return writable;
    }

    bool present = true;
    bool writable = true;
    int flags = kOtherFlags;
    std::vector<int> writes;
};

struct FlagsCase {
    const char* name;
    bool present;
    bool writable;
    int flagsAtOpen;
    bool lowLatency;
    std::vector<int> writes; // over open and close
};

TEST(SerialFlags, TheDriversFlagsAfterCloseAreTheFlagsItHadBeforeOpen)
{
    const FlagsCase cases[] = {
        {"low latency off", true, true, kOtherFlags, true, {kOtherFlags | kLowLatency, kOtherFlags}},
        {"low latency already on", true, true, kOtherFlags | kLowLatency, true, {}},
        {"driver refuses the change", true, false, kOtherFlags, false, {kOtherFlags | kLowLatency}},
        {"driver without flags", false, true, kOtherFlags, false, {}},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal pty;
        ASSERT_TRUE(pty.open()) << pty.lastError();
        DriverFlags driver;
        driver.present = c.present;
        driver.writable = c.writable;
        driver.flags = c.flagsAtOpen;
        // The driver is declared before the port, so it is destroyed after it and outlives a port
        // that still refers to it.
        QtSerialPort port(driver);

        // Open has to succeed in all four cases: a driver that refuses the flag or has no flags
        // costs low latency, not the connection.
        ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
        EXPECT_EQ(port.lowLatency(), c.lowLatency);
        EXPECT_TRUE(port.close());

        EXPECT_EQ(driver.flags, c.flagsAtOpen);
        // The number of writes matters too: a flag already on gives none, and a refused change
        // gives one, with nothing to undo at close.
        EXPECT_EQ(driver.writes, c.writes);
    }
}

TEST(SerialFlags, EachOpenRemembersTheFlagsTheDriverHasThen)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.open()) << pty.lastError();
    DriverFlags driver;
    QtSerialPort port(driver);
    ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
    EXPECT_TRUE(port.close());
    // Another program's change between two opens is played here. Flags kept from the first open
    // would put kOtherFlags back at the second close.
    driver.flags = kLowLatency;

    ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
    EXPECT_TRUE(port.close());
    // Closing a closed port must succeed and write nothing more.
    EXPECT_TRUE(port.close());

    EXPECT_EQ(driver.flags, kLowLatency);
    EXPECT_EQ(driver.writes, (std::vector<int>{kOtherFlags | kLowLatency, kOtherFlags}));
}

TEST(SerialFlags, AVanishedDeviceIsGivenNothingBackAtClose)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.open()) << pty.lastError();
    DriverFlags driver;
    QtSerialPort port(driver);
    ASSERT_TRUE(port.open(pty.slavePath(), kDriveBaudRate)) << port.lastError();
    pty.close();
    std::uint8_t byte = 0;
    // The terminal's other end is closed by now, so the read yields 0 bytes, and afterwards the
    // port must report the device as gone.
    EXPECT_EQ(port.read(&byte, 1), 0U);
    ASSERT_TRUE(port.gone());

    EXPECT_TRUE(port.close());

    EXPECT_EQ(driver.writes, std::vector<int>{kOtherFlags | kLowLatency});
}

} // namespace
} // namespace zelvano::test
