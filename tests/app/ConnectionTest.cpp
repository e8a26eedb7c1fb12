/*
 * Exercises connecting and disconnecting through the port button and, in two tests, through the
 * session's readConfiguration directly. Faults are armed on the simulator first; the tests then
 * compare the frames it logged, the boxes collected in prompts, the button caption, the status
 * text and the session's own state. The caption matters because the same button connects or
 * disconnects depending on the state it is in.
 */
#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/SettingsPage.h"

#include <QComboBox>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;
using Requests = std::vector<std::string>;

class ConnectionTest : public DialogTest {};

TEST_F(ConnectionTest, ConnectIdentifiesTwiceReadsEverythingInOrderAndShowsTheConnectedState)
{
    sim.clearRequests();
    click(kConnect);

    // The click identifies once by itself and the connect sequence identifies again, hence two 3F
    // frames before the reads. The closing 47 1F 00 is the same request the polls send later.
    EXPECT_EQ(requestsSeen(), (Requests{"3F", "3F", "47 14", "47 18", "47 15", "47 20", "47 17", "47 16",
                                        "47 1A", "47 19", "47 1D", "47 1C", "47 1F 00"}));
    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_EQ(status(), "Verbunden");
    EXPECT_TRUE(driveControlsEnabled());
    EXPECT_TRUE(dialog->session().connected());
    EXPECT_FALSE(dialog->control(kMasterReset)->isVisible());
    EXPECT_FALSE(dialog->control(kReset)->isVisible());
}

TEST_F(ConnectionTest, DisconnectIdentifiesFirstThenEndsTheConnection)
{
    connectDrive();
    click(kConnect);

    // connectDrive has emptied the log, so these two frames come from the second press alone: an
    // identify, then the frame that ends the connection.
    EXPECT_EQ(requestsSeen(), (Requests{"3F", "43"}));
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(anyDriveControlEnabled());
    EXPECT_FALSE(dialog->session().connected());
    EXPECT_FALSE(dialog->statusPanes().ventilationShown());
}

TEST_F(ConnectionTest, SilentDriveTimesOutOnTheFirstIdentify)
{
    sim.setSilent(true);
    sim.clearRequests();
    click(kConnect);

    // The click's own identify is not repeated: one unanswered 3F is enough for the timeout box,
    // and the connect sequence with its retries is not reached.
    EXPECT_EQ(requestsSeen(), (Requests{"3F"}));
    EXPECT_EQ(prompts.seen, QStringList{"message Timeout"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(dialog->session().connected());
}

TEST_F(ConnectionTest, EchoingDeviceIsNotTheDrive)
{
    sim.setEcho(true);
    click(kConnect);

    EXPECT_EQ(prompts.seen, QStringList{"message Drive Antwortet nicht"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(dialog->session().connected());
}

// A refused read during the connect shows its box and leaves the dialog disconnected, so the next
// press of "Verbinden" connects instead of disconnecting.
TEST_F(ConnectionTest, RefusedReadDuringConnectLeavesItDisconnectedAndTheNextPressConnects)
{
    sim.setStatusErrorOnParameter(0x14);
    click(kConnect);

    EXPECT_EQ(prompts.seen, QStringList{"message Fehler bei Übertragung"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_FALSE(dialog->session().connected());
    EXPECT_FALSE(anyDriveControlEnabled());

    // An armed fault stays in force until it is cleared, so without this the second press would be
    // refused at 0x14 again.
    sim.clearFaults();
    sim.clearRequests();
    click(kConnect);
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_TRUE(dialog->session().connected());
    // The last frame of the full sequence shows that the second connect ran through to its end and
    // did not stop at a read.
    EXPECT_EQ(requestsSeen().back(), "47 1F 00");
}

TEST_F(ConnectionTest, ChecksumAndOverflowDuringConnectAreNonFatal)
{
    // The member pointer selects which fault to arm, so both cases run through the same steps.
    // Each strikes at parameter 0x15, after 0x14 and 0x18 have already been read.
    const struct {
        void (DriveSimulator::*fault)(std::optional<std::uint8_t>);
        const char* box;
    } cases[] = {{&DriveSimulator::setBadChecksumOnParameter, "message falsche Prüfsumme"},
                 {&DriveSimulator::setOverlongReplyOnParameter, "message Overflow"}};
    for (const auto& c : cases) {
        // Boxes accumulate in prompts across passes; without clearing them the second case would
        // also see the first one's box.
        prompts.seen.clear();
        (sim.*c.fault)(0x15);
        click(kConnect);
        EXPECT_EQ(prompts.seen, QStringList{c.box});
        EXPECT_EQ(caption(), "Verbinden") << c.box;
        EXPECT_FALSE(dialog->session().connected()) << c.box;
        // Lifted before the next pass, so that each case has exactly one fault armed.
        sim.clearFaults();
    }
}

TEST_F(ConnectionTest, ConnectSequenceAloneRetriesIdentifyForTenSecondsThenTimesOut)
{
    // Set before start is read, because tookMs is the difference between two readings of this
    // clock.
    clock.setFactor(2);
    sim.setSilent(true);
    sim.clearRequests();
    const std::int64_t start = clock.milliseconds();
    // Calling the sequence directly skips the click's single identify, which would otherwise end
    // the attempt after one request.
    dialog->session().readConfiguration();
    const std::int64_t tookMs = clock.milliseconds() - start;

    // Attempts and time are checked as ranges since both depend on scheduling. The upper time
    // limit leaves room for a last attempt that begins shortly before the ten seconds are over and
    // still runs to its end.
    const auto attempts = requestsSeen().size();
    EXPECT_GE(attempts, 4u);
    EXPECT_LE(attempts, 5u);
    EXPECT_GE(tookMs, 10'000);
    EXPECT_LE(tookMs, 15'500);
    EXPECT_EQ(prompts.seen, QStringList{"message Timeout"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_FALSE(dialog->session().connected());
}

TEST_F(ConnectionTest, DriveThatAnswersIdentifyLateIsStillFound)
{
    // Four seconds of dialog time are 400 ms of real time.
    sim.setIdentifyDelay(std::chrono::milliseconds(4000 / kTimeScale));
    dialog->session().readConfiguration();

    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_TRUE(dialog->session().connected());
}

TEST_F(ConnectionTest, PortThatCannotBeOpenedShowsBothBoxesThenTimesOut)
{
    sim.hangUp();
    click(kConnect);

    // Must be an ASSERT, since the lines below index the list up to 2.
    ASSERT_EQ(prompts.seen.size(), 3);
    EXPECT_EQ(prompts.seen[0], "message com-port not opend");
    EXPECT_FALSE(prompts.details[0].isEmpty());
    EXPECT_EQ(prompts.seen[1], "message COM-Port Fehler");
    EXPECT_EQ(prompts.seen[2], "message Timeout");
    EXPECT_EQ(caption(), "Verbinden");
}

TEST_F(ConnectionTest, ConnectShowsTheConfigurationInThePagesUnits)
{
    sim.setParameter(0x14, 0xFF); // speed unset: shown as "schnell"
    sim.setParameter(0x15, 36000);
    sim.setParameter(0x16, 87);
    click(kConnect);

    auto& settings = dialog->settingsPage();
    EXPECT_EQ(settings.getSpeed(), 0);
    // 36000 tenths of a second are 60 minutes, a whole number of 600-tenth steps, so the page
    // returns the value without loss.
    EXPECT_EQ(settings.getVentilationDuration(), 36000);
    // The getter returns the drive's value, not millimetres: 87 is what a field entry of 120 mm is
    // sent as.
    EXPECT_EQ(settings.getTiltWidth(), 87);
    EXPECT_EQ(settings.getSignalFlags(), sim.parameter(0x17));
}

} // namespace
} // namespace zelvano::test
