/*
 * Exercises the link layer inside the test program, from the exchange through the Qt serial port
 * and a pseudo-terminal to the simulated drive and back. The tests set values or faults on the
 * simulator, make one call on the exchange, and compare its result with what the simulator holds
 * or received. The recording host stands in for the user interface, so message boxes become
 * entries in its list of calls.
 */
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "link/qt/QtSerialPort.h"
#include "sim/DriveSimulator.h"
#include "support/CheckedExchange.h"
#include "support/RecordingHost.h"
#include "support/ScaledClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zelvano::test {
namespace {

// The product port on the simulator's pseudo-terminal, the exchange on a clock ten times as fast.
class SimulatorEndToEndTest : public ::testing::Test {
protected:
    // The port needs the terminal path of a started simulator. The recorded calls are cleared
    // last, so that a test sees only those it causes itself.
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.lastError();
        ASSERT_TRUE(port.open(sim.slavePath(), kDriveBaudRate)) << port.lastError();
        host.pollProbe = [this] { return exchange.connection().pollAllowed(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
        exchange.becomeConnected();
        host.calls.clear();
    }

    // The exchange is built from port, clock and host, so it is declared after them and destroyed
    // before them; the simulator outlasts them all.
    DriveSimulator sim;
    QtSerialPort port;
    ScaledClock clock{kTimeScale};
    RecordingHost host;
    CheckedExchange exchange{port, clock, host};
};

TEST_F(SimulatorEndToEndTest, IdentifyGivesTheVersion)
{
    sim.setVersion("Q7x");
    ReplyFrame reply;
    EXPECT_EQ(exchange.identify(reply), LinkResult::Ok);
    EXPECT_EQ(DriveExchange::identificationText(reply), "Q7x");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(SimulatorEndToEndTest, ParameterReadsOfEveryWidth)
{
    // The values need one, two and three bytes: 3, 1800 = 0x0708 and 0x0A0B0C. The bytes of the
    // wider ones differ from each other, so a wrong byte order would show.
    sim.setParameter(parameter::Speed, 3);
    sim.setParameter(parameter::VentilationDuration, 1800);
    sim.setParameter(parameter::CycleCounter, 0x0A0B0C);
    std::uint8_t speed = 0;
    std::uint16_t duration = 0;
    std::uint32_t cycles = 0;
    EXPECT_EQ(exchange.getParameter8(parameter::Speed, speed), LinkResult::Ok);
    EXPECT_EQ(exchange.getParameter16(parameter::VentilationDuration, duration), LinkResult::Ok);
    EXPECT_EQ(exchange.getParameter24(parameter::CycleCounter, cycles), LinkResult::Ok);
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(duration, 1800);
    EXPECT_EQ(cycles, 0x0A0B0Cu);
}

TEST_F(SimulatorEndToEndTest, WriteThenReadBack)
{
    // Writing and reading use different parameter numbers for the same setting, so the check looks
    // at the one that is read.
    EXPECT_EQ(exchange.setParameter16(parameter::SetVentilationDuration, 1234), LinkResult::Ok);
    EXPECT_EQ(sim.parameter(parameter::VentilationDuration), 1234u);
    ReplyFrame block;
    EXPECT_EQ(exchange.getOperatingData(block), LinkResult::Ok);
    EXPECT_EQ(block.length(), 9);
}

TEST_F(SimulatorEndToEndTest, ActionReachesTheDrive)
{
    sim.clearRequests();
    EXPECT_EQ(exchange.action(action::Stop), LinkResult::Ok);
    const std::vector<SimulatedRequest> requests = sim.requests();
    // Exactly one request also rules out a repeat, which could trigger the action twice.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, command::Action);
    EXPECT_EQ(requests[0].payload, std::vector<std::uint8_t>{action::Stop});
}

// One fault with the result, the complete box text and the connection state it must lead to.
struct FaultCase {
    const char* name;
    std::function<void(DriveSimulator&)> fault;
    LinkResult result;
    std::string message;
    bool stillConnected;
};

TEST_F(SimulatorEndToEndTest, FaultSwitchesEndInTheirBoxes)
{
    // The three faults tied to a parameter leave the connection open; echo and silence end it.
    const FaultCase cases[] = {
        {"status error", [](DriveSimulator& s) { s.setStatusErrorOnParameter(parameter::CurrentLimit); },
         LinkResult::Rejected,
         "message Fehler bei Übertragung / Der Antrieb lehnt das Lesen von Parameter 0x20 (Strombegrenzung) "
         "ab "
         "(Status 1).",
         true},
        {"bad checksum", [](DriveSimulator& s) { s.setBadChecksumOnParameter(parameter::CurrentLimit); },
         LinkResult::ChecksumError,
         "message falsche Prüfsumme / Die Antwort auf das Lesen von Parameter 0x20 (Strombegrenzung) kam "
         "beschädigt an: Die Leitung ist gestört oder zu lang.",
         true},
        {"over-long reply", [](DriveSimulator& s) { s.setOverlongReplyOnParameter(parameter::CurrentLimit); },
         LinkResult::Overflow,
         "message Overflow / Die Antwort auf das Lesen von Parameter 0x20 (Strombegrenzung) ist länger als "
         "erlaubt: Ein anderes Gerät oder eine andere Firmware antwortet.",
         true},
        {"echo", [](DriveSimulator& s) { s.setEcho(true); }, LinkResult::Rejected,
         "message Drive Antwortet nicht", false},
        {"silent", [](DriveSimulator& s) { s.setSilent(true); }, LinkResult::Timeout, "message Timeout",
         false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(port.open(sim.slavePath(), kDriveBaudRate));
        exchange.becomeConnected();
        // Drops what connecting may have recorded, so that the check for a call below counts only
        // what the fault caused.
        host.calls.clear();
        sim.clearFaults();
        c.fault(sim);
        // Starts at a value other than 0, so the check below proves that a failed read sets the
        // result to 0 instead of leaving it alone.
        std::uint16_t limit = 0xFFFF;
        EXPECT_EQ(exchange.getParameter16(parameter::CurrentLimit, limit), c.result);
        EXPECT_EQ(limit, 0);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back().text, c.message);
        EXPECT_EQ(exchange.connected(), c.stillConnected);
        EXPECT_EQ(port.isOpen(), c.stillConnected);
        // What the fault left on the line must not disturb the next exchange.
        sim.clearFaults();
        // Echo and silence have closed the port, so it is opened again. becomeConnected() is not
        // repeated, so after those two the read has to work although the exchange last counted as
        // disconnected.
        ASSERT_TRUE(port.open(sim.slavePath(), kDriveBaudRate));
        EXPECT_EQ(exchange.getParameter16(parameter::CurrentLimit, limit), LinkResult::Ok);
        EXPECT_EQ(limit, sim.parameter(parameter::CurrentLimit));
    }
}

} // namespace
} // namespace zelvano::test
