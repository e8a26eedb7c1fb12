#include "service/DriveConnection.h"
#include "link/DriveExchange.h"
#include "support/FakeClock.h"
#include "support/FakePort.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvano::test {
namespace {

using Drop = DriveConnection::Drop;

struct DropCase {
    const char* name;
    Drop cause;
    std::vector<std::string> look; // the window's steps, in order
    bool portOpenAfter;
    bool connectedAfter;
};

// Every way into the disconnected look, each with the steps the window has always shown.
const std::vector<DropCase> kDropCases = {
    {"by the technician",
     Drop::ByTechnician,
     {"controls 0", "caption Verbinden", "status Getrennt", "ventilation 0"},
     false,
     false},
    {"line lost",
     Drop::LineLost,
     {"caption Verbinden", "controls 0", "status Getrennt", "ventilation 0"},
     false,
     false},
    {"not the drive",
     Drop::NotTheDrive,
     {"controls 0", "caption Verbinden", "status Getrennt", "ventilation 0"},
     false,
     false},
    {"update starts", Drop::UpdateStarts, {"caption Verbinden", "controls 0", "ventilation 0"}, true, false},
    {"update ends",
     Drop::UpdateEnds,
     {"status Getrennt", "caption Verbinden", "connect enabled 1"},
     false,
     false},
    {"About box opens", Drop::AboutBoxOpens, {"controls 0"}, false, false},
    {"reconnect failed", Drop::ReconnectFailed, {"caption Verbinden", "ventilation 0"}, true, false},
    {"identify failed", Drop::IdentifyFailed, {"caption Verbinden"}, false, true},
    {"cancelled", Drop::Cancelled, {}, true, false},
};

class DriveConnectionTest : public ::testing::Test {
protected:
    DriveConnectionTest()
    {
        host.connectedProbe = [this] { return connection.connected(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
    }

    FakeClock clock;
    FakePort port{&clock};
    RecordingHost host;
    DriveExchange exchange{port, clock};
    DriveConnection connection{port, exchange, host, host};
};

TEST_F(DriveConnectionTest, EveryDropTakesItsOwnStepsInOrder)
{
    for (const DropCase& c : kDropCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        connection.becomeConnected(false);
        host.calls.clear();
        connection.drop(c.cause);
        EXPECT_EQ(host.texts(), c.look);
        EXPECT_EQ(port.isOpen(), c.portOpenAfter);
        EXPECT_EQ(connection.connected(), c.connectedAfter);
        for (const RecordingHost::Call& call : host.calls) {
            EXPECT_EQ(call.connected, c.connectedAfter) << call.text << ": the flag goes before every step";
        }
        port.close();
    }
}

TEST_F(DriveConnectionTest, BecomingConnectedShowsTheIndicatorFirstThenTheConnectedLook)
{
    connection.becomeConnected(true);
    EXPECT_EQ(host.calls, (std::vector<RecordingHost::Call>{{"ventilation 1", false, false},
                                                            {"caption Trennen", true, false},
                                                            {"controls 1", true, false}}));
}

// Polls stop while an exchange runs; a handler that only waits for the technician holds them not.
TEST_F(DriveConnectionTest, PollsWaitForExchangesOnlyAndPressesForHandlersToo)
{
    connection.setConnectedFlag(true);
    EXPECT_TRUE(connection.pollAllowed());
    {
        const auto handler = connection.handlerGuard();
        EXPECT_TRUE(connection.busy());
        EXPECT_TRUE(connection.pollAllowed());
        const auto exchanging = connection.exchangeGuard();
        EXPECT_FALSE(connection.pollAllowed());
    }
    EXPECT_FALSE(connection.busy());
    EXPECT_TRUE(connection.pollAllowed());
    connection.setConnectedFlag(false);
    EXPECT_FALSE(connection.pollAllowed());
}

TEST_F(DriveConnectionTest, AStatusErrorCarriesTheDrivesStatusInItsFailure)
{
    port.onByteWritten = [this, request = std::vector<std::uint8_t>{}](std::uint8_t byte) mutable {
        request.push_back(byte);
        if (request.size() == 3) {
            port.queueInput({0xBE, 0x07, 0x00, 0x3B});
        }
    };
    ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
    EXPECT_EQ(connection.checkReply(exchange.action(0x32)), LinkResult::Rejected);
    ASSERT_EQ(host.failures, std::vector<FailureKind>{FailureKind::StatusError});
    EXPECT_EQ(exchange.lastStatus(), 0x07);
}

} // namespace
} // namespace zelvano::test
