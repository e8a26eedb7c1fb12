/*
 * Presses the drive's action buttons on a connected dialog and checks the code each one sends and
 * how the dialog reacts to success, refusal or silence. A refused request shows a box and keeps
 * the connection, while an unanswered one ends it. The two resets are followed by reads of both
 * end positions, whose results go to the data page.
 */
#include "support/DialogFixture.h"

#include "pages/MainSheet.h"

#include "layouts/MainDialogLayout.h"
#include <QLineEdit>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;
using Requests = std::vector<std::string>;

class DriveButtonsTest : public DialogTest {};

TEST_F(DriveButtonsTest, EachActionButtonSendsItsCode)
{
    connectDrive();
    const struct {
        int id;
        const char* request;
    } buttons[] = {{kOpen, "41 32"}, {kStop, "41 34"}, {kClose, "41 33"}, {kVentilate, "41 35"}};
    for (const auto& b : buttons) {
        // Emptied for each button, so the comparison below also proves that a press sends nothing
        // besides its own code.
        sim.clearRequests();
        click(b.id);
        EXPECT_EQ(requestsSeen(), Requests{b.request}) << b.id;
    }
    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
}

TEST_F(DriveButtonsTest, VentilateShowsTheIndicatorOnlyWhenTheDriveAccepts)
{
    connectDrive();
    sim.setStatusErrorOnEveryRequest(true);
    click(kVentilate);
    EXPECT_EQ(prompts.seen, QStringList{"message Fehler bei Übertragung"});
    EXPECT_FALSE(dialog->statusPanes().ventilationShown());
    EXPECT_TRUE(dialog->session().connected());

    // The same press is repeated without the fault, which shows that the drive's acceptance alone
    // made the difference.
    sim.clearFaults();
    click(kVentilate);
    EXPECT_TRUE(dialog->statusPanes().ventilationShown());
}

TEST_F(DriveButtonsTest, PositionResetReadsBothEndPositionsAndHandsThemToThePage)
{
    connectDrive();
    click(kPositionReset);

    const Requests seen = requestsSeen();
    ASSERT_GE(seen.size(), 3u);
    // Only the first three frames are compared, because a poll may already have added more. The
    // size check above keeps begin() + 3 within the vector.
    EXPECT_EQ((Requests(seen.begin(), seen.begin() + 3)), (Requests{"41 36", "47 1A", "47 19"}));
    dialog->sheet().setCurrentIndex(1);
    // The drive relearns its end positions on the reset; the page shows what it reports then.
    const auto shown = [](std::uint32_t value) { return QString::number(static_cast<std::int8_t>(value)); };
    // The low byte is read as signed, so a reported 0xFE is shown as -2 and not as 254.
    EXPECT_EQ(dialog->sheet().findChild<QLineEdit*>("c1032")->text(), shown(sim.parameter(0x1A)));
    EXPECT_EQ(dialog->sheet().findChild<QLineEdit*>("c1031")->text(), shown(sim.parameter(0x19)));
}

TEST_F(DriveButtonsTest, FailedResetActionIsStillFollowedByTheRead)
{
    connectDrive();
    sim.setStatusErrorOnEveryRequest(true);
    click(kPositionReset);

    // The read goes ahead although the action was refused, but it stops at its own first refusal,
    // so 47 19 is not sent. That makes two refused requests and two boxes.
    EXPECT_EQ(requestsSeen(), (Requests{"41 36", "47 1A"}));
    EXPECT_EQ(prompts.seen,
              (QStringList{"message Fehler bei Übertragung", "message Fehler bei Übertragung"}));
}

TEST_F(DriveButtonsTest, MasterResetAsksFirstAndCancelSendsNothing)
{
    connectDrive();
    prompts.questionAnswers = {false};
    // The handler is called directly because the master reset button is not visible after a normal
    // connect.
    dialog->session().onMasterReset();
    EXPECT_TRUE(requestsSeen().empty());
    EXPECT_EQ(prompts.seen, QStringList{"ask Der Antrieb darf während des Resets und der ersten Fahrt "
                                        "nicht eingekuppelt sein"});

    prompts.questionAnswers = {true};
    dialog->session().onMasterReset();
    // The cancelled call sent nothing, so the log needs no clearing and holds the confirmed reset
    // alone.
    EXPECT_EQ(requestsSeen(), (Requests{"41 37", "47 1A", "47 19"}));
}

TEST_F(DriveButtonsTest, TimeoutDuringAnActionDisconnects)
{
    connectDrive();
    sim.setSilent(true);
    click(kOpen);

    EXPECT_EQ(prompts.seen, QStringList{"message Timeout"});
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(anyDriveControlEnabled());
    EXPECT_FALSE(dialog->session().connected());
}

} // namespace
} // namespace zelvano::test
