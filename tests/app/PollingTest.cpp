/*
 * Tests the two timed polls: the one that follows the ventilation and the one that fills the data
 * page once its tab has been shown. The tests let time pass with runEventsFor and then look at the
 * logged frames, the fields and the ventilation indicator. They also pin down when polling must
 * hold still, namely while a box is open, and what the window shows once the connection is lost.
 */
#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"
#include "pages/OperatingDataPage.h"

#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;
using Requests = std::vector<std::string>;

class PollingTest : public DialogTest {
protected:
    [[nodiscard]] QString field(const char* objectName) const
    {
        auto* edit = dialog->sheet().findChild<QLineEdit*>(objectName);
        return edit != nullptr ? edit->text() : QStringLiteral("<none>");
    }

    enum class Disconnect {
        PollTimesOut,
        PollAnsweredBySomethingElse,
        ReconnectAfterTheAboutBoxFails,
        PressTrennen
    };

    // Expects a connected dialog. The first two ways only arm a fault and rely on a running poll
    // to meet it; the other two act at once.
    void disconnectBy(Disconnect way)
    {
        switch (way) {
        case Disconnect::PollTimesOut:
            sim.setSilent(true);
            runUntilABoxShows();
            break;
        case Disconnect::PollAnsweredBySomethingElse:
            sim.setEcho(true);
            runUntilABoxShows();
            break;
        case Disconnect::ReconnectAfterTheAboutBoxFails:
            // 0x14 is the first value read after the identifies, so the reconnect fails on its
            // first read.
            sim.setStatusErrorOnParameter(0x14);
            dialog->onAboutCommand();
            break;
        case Disconnect::PressTrennen:
            // The same button connects and disconnects; pressed while connected, it disconnects.
            click(kConnect);
            break;
        }
    }

    // Timer 1 polls on until the fault has struck.
    void runUntilABoxShows()
    {
        // Ends with the first box, or after 100 rounds if none comes; the caller's comparison of
        // the boxes then reports the failure.
        for (int i = 0; i < 100 && prompts.seen.isEmpty(); ++i) {
            runEventsFor(10);
        }
    }
};

TEST_F(PollingTest, BeforeTheDataTabIsShownOnlyTheVentilationPollTimerPollsAndItFollowsTheVentilation)
{
    connectDrive();
    click(kVentilate);
    ASSERT_TRUE(dialog->statusPanes().ventilationShown());
    // Removes the ventilation command from the log, so that only polls remain for the check
    // further down.
    sim.clearRequests();
    runEventsFor(200);
    EXPECT_TRUE(dialog->statusPanes().ventilationShown());

    // The simulated ventilation tilts, holds for 600 ms and closes; a ventilation poll then clears
    // the indicator.
    for (int i = 0; i < 40 && dialog->statusPanes().ventilationShown(); ++i) {
        // Waits in steps of 100 and stops once the indicator goes off, at the latest after 40
        // rounds.
        runEventsFor(100);
    }
    EXPECT_FALSE(dialog->statusPanes().ventilationShown());
    const Requests seen = requestsSeen();
    ASSERT_FALSE(seen.empty());
    // Had the data page been polling too, its 47 1D and 47 1C would show up here.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::string& r) { return r == "47 1F 00"; }));
    EXPECT_FALSE(dialog->dataPage().hasWindow());
    EXPECT_EQ(dialog->dataPage().pollTicks(), 0u);
}

TEST_F(PollingTest, TheDataPagePollsOnceShownAndStateVerrAusRefreshesTheSlowValuesInTheSamePoll)
{
    // Set before connecting, so that the values are in place for the connect's reads as well as
    // for the polls.
    sim.setParameter(0x1D, 0x123456);
    sim.setParameter(0x1C, 13);
    connectDrive();
    dialog->sheet().setCurrentIndex(1);
    runEventsFor(400);

    ASSERT_GT(dialog->dataPage().pollTicks(), 0u);
    const Requests seen = requestsSeen();
    ASSERT_GE(seen.size(), 3u);
    // The state is asked for first, and the reply VERR_AUS makes the same poll go on to the two
    // slow values.
    EXPECT_EQ((Requests(seen.begin(), seen.begin() + 3)), (Requests{"47 1F 00", "47 1D", "47 1C"}));
    EXPECT_EQ(field("c1028"), "VERR_AUS");
    // The counter is shown in decimal: 0x123456 is 1193046.
    EXPECT_EQ(field("c1029"), "1193046");
    EXPECT_EQ(field("c1030"), "Kein Referenzmagnet");
}

TEST_F(PollingTest, NoExchangeStartsWhileAFailureBoxIsOpen)
{
    connectDrive();
    dialog->sheet().setCurrentIndex(1);
    runEventsFor(100);
    sim.setStatusErrorOnParameter(0x1F);

    std::size_t requestsWhenOpened = 0;
    std::size_t requestsWhenClosed = 0;
    bool connectedWhileOpen = false;
    // Starts as Ok, so the Rejected expected below can only come from the call made inside the
    // hook.
    LinkResult pollWhileOpen = LinkResult::Ok;
    bool closedWhileOpen = false;
    bool seenOnce = false;
    prompts.whileOpen = [&] {
        // std::exchange returns the old value: false for the first box, which runs the body, and
        // true for any later one, which returns at once. The numbers therefore belong to the first
        // box.
        if (std::exchange(seenOnce, true)) {
            return;
        }
        requestsWhenOpened = sim.requests().size();
        connectedWhileOpen = dialog->session().connected();
        pollWhileOpen = dialog->session().onGetOperatingData();
        // Runs the event loop with the box still open, which gives the poll timers their chance to
        // fire. The second count is taken after this and after the close attempt, so it covers the
        // direct call, the timers and the close.
        runEventsFor(300);
        closedWhileOpen = dialog->close();
        requestsWhenClosed = sim.requests().size();
    };
    sim.clearRequests();
    runEventsFor(300);

    ASSERT_FALSE(prompts.seen.isEmpty());
    EXPECT_EQ(prompts.seen.front(), "message Fehler bei Übertragung");
    EXPECT_TRUE(connectedWhileOpen) << "the box holds the polls, it does not disconnect";
    EXPECT_EQ(pollWhileOpen, LinkResult::Rejected);
    // Equal counts show that no frame left the dialog by any of the three routes.
    EXPECT_EQ(requestsWhenClosed, requestsWhenOpened);
    EXPECT_FALSE(closedWhileOpen);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->session().connected());
}

// Nothing polls while disconnected, so an indicator left on would stay on for good.
TEST_F(PollingTest, EveryWayIntoTheDisconnectedStateSwitchesTheVentilationIndicatorOff)
{
    const struct {
        Disconnect way;
        QStringList boxes;
    } cases[] = {
        {Disconnect::PollTimesOut, {"message Timeout"}},
        {Disconnect::PollAnsweredBySomethingElse, {"message Drive Antwortet nicht"}},
        {Disconnect::ReconnectAfterTheAboutBoxFails, {"about", "message Fehler bei Übertragung"}},
        {Disconnect::PressTrennen, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        // Every pass reconnects from the disconnected state the previous one ended in, which is
        // why the faults are cleared at the end of the loop.
        connectDrive();
        click(kVentilate);
        ASSERT_TRUE(dialog->statusPanes().ventilationShown());
        // Dropped here so that the comparison sees only the boxes caused by the disconnect itself.
        prompts.seen.clear();
        disconnectBy(c.way);

        EXPECT_EQ(prompts.seen, c.boxes);
        EXPECT_FALSE(dialog->session().connected());
        EXPECT_EQ(caption(), "Verbinden");
        EXPECT_FALSE(dialog->statusPanes().ventilationShown());
        sim.clearFaults();
    }
}

// A lost drive must not look like a sash still moving under power: position, state and motor
// current show nothing until the next connection's first poll.
TEST_F(PollingTest, APollThatTimesOutDisconnectsAndShowsNoReadingUntilTheNextPoll)
{
    connectDrive();
    dialog->sheet().setCurrentIndex(1);
    runEventsFor(200);
    ASSERT_EQ(field("c1028"), "VERR_AUS");
    // Makes sure there was a reading to lose; otherwise the empty fields expected later would
    // prove nothing.
    ASSERT_FALSE(field("c1027").isEmpty());
    sim.setSilent(true);
    runEventsFor(600);

    EXPECT_EQ(prompts.seen, QStringList{"message Timeout"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_FALSE(dialog->session().connected());
    EXPECT_EQ(field("c1028"), "");
    EXPECT_EQ(field("c1027"), "");
    EXPECT_EQ(field("c1035"), "");

    sim.setSilent(false);
    connectDrive();
    // The data tab is still selected, so the first poll after the reconnect fills the fields again
    // without a tab change.
    runEventsFor(200);
    EXPECT_EQ(field("c1028"), "VERR_AUS");
    EXPECT_FALSE(field("c1035").isEmpty());
}

} // namespace
} // namespace zelvano::test
