/*
 * Takes a DriveConnection through its events against a fake port and a recording host, and checks
 * the state it ends in and what the window was told on the way. A table gives the start states,
 * end states and look of an event; reach() prepares the start and lookShown() turns the recorded
 * calls back into such a look. Probes run as the host records a call, so a call also tells whether
 * polls were allowed and the port was open at that moment. The failure box tests replace the poll
 * probe to act while a box is being shown.
 */
#include "service/DriveConnection.h"
#include "link/DriveExchange.h"
#include "support/FakeClock.h"
#include "support/FakePort.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvano::test {
namespace {

using State = DriveConnection::State;
using Event = DriveConnection::Event;

constexpr State kDisconnected = State::Disconnected;
constexpr State kConnected = State::Connected;
constexpr State kAboutBoxOpen = State::AboutBoxOpen;
// Not a text the host records: lookShown() puts it among the recorded ones at the place where the
// port is first seen closed.
constexpr const char* kPortCloses = "port closes";

// (state, event) -> (state, look): one event from each state it can meet, the state it leads to,
// and what the window shows, in order, with the port's closing among the window's changes.
struct EventCase {
    const char* name;
    Event event;
    // Start state first, resulting state second. The look below has to be the same from each start
    // listed here.
    std::vector<std::pair<State, State>> fromTo;
    // An empty look means that nothing is shown and also that the port stays open, since a closing
    // would add its own entry.
    std::vector<std::string> look;
};

const std::vector<EventCase> kEventCases = {
    {"identified",
     Event::Identified,
     {{kDisconnected, kDisconnected}, {kConnected, kConnected}, {kAboutBoxOpen, kAboutBoxOpen}},
     {"status Verbunden"}},
    {"values read",
     Event::ValuesRead,
     {{kDisconnected, kConnected}, {kConnected, kConnected}, {kAboutBoxOpen, kConnected}},
     {"caption Trennen", "controls 1"}},
    {"connect abandoned",
     Event::ConnectAbandoned,
     {{kDisconnected, kDisconnected}, {kConnected, kConnected}, {kAboutBoxOpen, kAboutBoxOpen}},
     {"caption Verbinden", kPortCloses}},
    {"by the technician",
     Event::ByTechnician,
     {{kConnected, kDisconnected}},
     {kPortCloses, "controls 0", "caption Verbinden", "status Getrennt", "ventilation 0"}},
    {"line lost",
     Event::LineLost,
     {{kDisconnected, kDisconnected}, {kConnected, kDisconnected}, {kAboutBoxOpen, kDisconnected}},
     {kPortCloses, "caption Verbinden", "controls 0", "status Getrennt", "ventilation 0"}},
    {"not the drive",
     Event::NotTheDrive,
     {{kDisconnected, kDisconnected}, {kConnected, kDisconnected}, {kAboutBoxOpen, kDisconnected}},
     {"controls 0", kPortCloses, "caption Verbinden", "status Getrennt", "ventilation 0"}},
    {"update starts",
     Event::UpdateStarts,
     {{kDisconnected, kDisconnected}, {kConnected, kDisconnected}},
     {"caption Verbinden", "controls 0", "ventilation 0"}},
    {"update ends",
     Event::UpdateEnds,
     {{kDisconnected, kDisconnected}},
     {"status Getrennt", kPortCloses, "caption Verbinden", "connect enabled 1"}},
    {"About box opens",
     Event::AboutBoxOpens,
     {{kDisconnected, kDisconnected}, {kConnected, kAboutBoxOpen}},
     {"controls 0", kPortCloses}},
    {"reconnect failed",
     Event::ReconnectFailed,
     {{kDisconnected, kDisconnected}, {kAboutBoxOpen, kDisconnected}},
     {"caption Verbinden", "ventilation 0"}},
    {"cancelled",
     Event::Cancelled,
     {{kDisconnected, kDisconnected}, {kConnected, kDisconnected}, {kAboutBoxOpen, kDisconnected}},
     {}},
};

const char* nameOf(State state)
{
    switch (state) {
    case kDisconnected:
        return "disconnected";
    case kConnected:
        return "connected";
    case kAboutBoxOpen:
        return "About box open";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

class DriveConnectionTest : public ::testing::Test {
protected:
    DriveConnectionTest()
    {
        host.pollProbe = [this] { return connection.pollAllowed(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
    }

    // Takes the connection to the state by the events the program takes there, then opens the port
    // and forgets what the way there showed.
    void reach(State state)
    {
        // The table test keeps one connection for all its rows, so the row before can leave any of
        // the three states behind, About box open included. This event has to lead back to
        // Disconnected from there; the state assertion below catches it if it does not.
        connection.take(Event::ByTechnician);
        if (state != kDisconnected) {
            connection.becomeConnected(false);
        }
        if (state == kAboutBoxOpen) {
            connection.take(Event::AboutBoxOpens);
        }
        ASSERT_EQ(connection.state(), state);
        // The events above may have closed the port. It has to be open here, because lookShown()
        // starts from an open port and reports only a change to closed.
        ASSERT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        host.calls.clear();
    }

    // The window's changes in order, with the port's closing where it was first seen closed.
    [[nodiscard]] std::vector<std::string> lookShown() const
    {
        std::vector<std::string> look;
        bool open = true;
        for (const RecordingHost::Call& call : host.calls) {
            // The closing happened between the call before and this one, so it goes in front of
            // this one. With "controls 0" recorded as the first call on a closed port, the look
            // begins "port closes", "controls 0".
            if (open && !call.portOpen) {
                look.emplace_back(kPortCloses);
            }
            open = call.portOpen;
            look.push_back(call.text);
        }
        // A closing after the last recorded call has no later call to reveal it. When the About
        // box opens, "controls 0" is recorded with the port still open, and this check adds the
        // closing behind it.
        if (open && !port.isOpen()) {
            look.emplace_back(kPortCloses);
        }
        return look;
    }

    // The order of these members matters: the port takes the clock's address, and the connection
    // is built from the port, the exchange and the host, so they have to come first.
    FakeClock clock;
    FakePort port{&clock};
    RecordingHost host;
    DriveExchange exchange{port, clock};
    DriveConnection connection{port, exchange, host, host};
};

TEST_F(DriveConnectionTest, EveryEventFromEveryStateItMeetsLeadsToItsStateAndShowsItsLookInOrder)
{
    for (const EventCase& c : kEventCases) {
        for (const auto& [from, to] : c.fromTo) {
            SCOPED_TRACE(std::string(c.name) + " from " + nameOf(from));
            reach(from);
            connection.take(c.event);
            EXPECT_EQ(connection.state(), to);
            EXPECT_EQ(lookShown(), c.look);
            for (const RecordingHost::Call& call : host.calls) {
                // The probe ran while the call was being recorded, so a call made before the state
                // changed would carry the old state's answer. From Connected on a lost line, for
                // example, it would still say that polls are allowed.
                EXPECT_EQ(call.pollAllowed, to == kConnected) << call.text << ": the state goes first";
            }
        }
    }
}

TEST_F(DriveConnectionTest, BecomingConnectedShowsTheIndicatorFirstThenTheConnectedLook)
{
    connection.becomeConnected(true);
    // The fields are the text, whether polls were allowed and whether the port was open. Polls are
    // still refused at the indicator, so it is shown before the state changes; the port was not
    // opened in this test.
    EXPECT_EQ(host.calls, (std::vector<RecordingHost::Call>{{"ventilation 1", false, false},
                                                            {"caption Trennen", true, false},
                                                            {"controls 1", true, false}}));
    EXPECT_EQ(connection.state(), kConnected);
}

// Polls stop while an exchange runs; a handler that only waits for the technician holds them not.
TEST_F(DriveConnectionTest, PollsWaitForExchangesOnlyAndPressesForHandlersToo)
{
    connection.becomeConnected(false);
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
    connection.take(Event::ByTechnician);
    EXPECT_FALSE(connection.pollAllowed());
}

// A box holds the polls while it is open and is no way out: the state is the same before, during
// and after it, in every state.
TEST_F(DriveConnectionTest, AFailureBoxHoldsPollsWhileOpenAndLeavesTheStateAsItWas)
{
    for (const State state : {kDisconnected, kConnected, kAboutBoxOpen}) {
        SCOPED_TRACE(nameOf(state));
        reach(state);
        // Stays empty if no box is recorded, so the comparison with the state below fails then
        // too.
        std::optional<State> duringBox;
        host.pollProbe = [this, &duringBox] {
            duringBox = connection.state();
            return connection.pollAllowed();
        };
        connection.showFailure({FailureKind::ChecksumError});
        // The probe above refers to a local of this loop pass and must be replaced before that
        // local goes away; reach() records calls again in the next pass.
        host.pollProbe = [this] { return connection.pollAllowed(); };

        EXPECT_EQ(host.calls, (std::vector<RecordingHost::Call>{{"message falsche Prüfsumme", false, true}}));
        EXPECT_EQ(duringBox, state);
        EXPECT_EQ(connection.state(), state);
        EXPECT_EQ(connection.pollAllowed(), state == kConnected);
    }
}

// A box shown while another is open keeps the hold until the outer one closes.
TEST_F(DriveConnectionTest, ABoxInsideABoxHoldsPollsUntilTheOuterOneCloses)
{
    reach(kConnected);
    bool heldAfterInner = false;
    int boxes = 0;
    host.pollProbe = [this, &boxes, &heldAfterInner] {
        // Recording the outer box runs this probe, which opens the inner box, which runs the probe
        // again. The count stops the nesting at two.
        if (++boxes == 1) {
            connection.showFailure({FailureKind::PortError});
            // Asked after the inner box has closed but while the outer one is still being
            // recorded. A hold kept as a plain flag would already have been cleared by the inner
            // box.
            heldAfterInner = !connection.pollAllowed();
        }
        return connection.pollAllowed();
    };
    connection.showFailure({FailureKind::ChecksumError});
    host.pollProbe = [this] { return connection.pollAllowed(); };

    EXPECT_TRUE(heldAfterInner);
    EXPECT_TRUE(connection.pollAllowed());
}

TEST_F(DriveConnectionTest, AStatusErrorCarriesTheDrivesStatusInItsFailure)
{
    // The request bytes are collected in the lambda's own vector, and the size passes 3 only once,
    // so one reply is queued. Its bytes add up to 0x100, zero in a byte, so the checksum holds and
    // the status 0x07 in the second byte is what gets it rejected.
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
