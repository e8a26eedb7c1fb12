/*
 * Covers the main window outside the drive's own functions: its state at start, the about box,
 * closing, the accessible names and the layout of the status bar. The about box interrupts a live
 * connection, so its tests look at the session both during the box, through the prompts.whileOpen
 * hook, and after it. Closing is checked from the simulator's side, as the dialog no longer exists
 * by then.
 */
#include "support/DialogFixture.h"

#include "app/AboutDialog.h"
#include "app/StatusPanes.h"
#include "layouts/MainDialogLayout.h"

#include <QAccessible>
#include <QComboBox>
#include <QProgressBar>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;
using Requests = std::vector<std::string>;

class MainWindowTest : public DialogTest {};

TEST_F(MainWindowTest, StartsDisconnectedWithTheSimulatorsPortSelected)
{
    EXPECT_EQ(dialog->windowTitle(), "Zelvano");
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(anyDriveControlEnabled());
    // Connecting, updating the firmware and quitting must be possible without a drive, so these
    // stay enabled while the drive controls are off.
    EXPECT_TRUE(dialog->control(kConnect)->isEnabled());
    EXPECT_TRUE(dialog->control(kFirmwareUpdate)->isEnabled());
    EXPECT_TRUE(dialog->control(kQuit)->isEnabled());
    EXPECT_FALSE(dialog->statusPanes().progressBar()->isVisible());
    auto* ports = qobject_cast<QComboBox*>(dialog->control(kPortList));
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(ports->currentText().toStdString(), sim.slavePath());
    EXPECT_TRUE(ports->isEnabled());
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(MainWindowTest, AboutBoxDisconnectsWhileOpenAndReconnectsAfterwards)
{
    connectDrive();
    // Both flags start as the opposite of what is expected, so the test also fails if the hook
    // never runs.
    bool connectedWhileOpen = true;
    bool controlsWhileOpen = true;
    QString captionWhileOpen;
    prompts.whileOpen = [&] {
        connectedWhileOpen = dialog->session().connected();
        controlsWhileOpen = anyDriveControlEnabled();
        captionWhileOpen = caption();
    };
    dialog->onAboutCommand();

    EXPECT_EQ(prompts.seen, QStringList{"about"});
    EXPECT_FALSE(connectedWhileOpen);
    EXPECT_FALSE(controlsWhileOpen);
    // The caption stays at "Trennen" although the session is down, so while the box is open it
    // does not tell the connection state.
    EXPECT_EQ(captionWhileOpen, "Trennen");
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_TRUE(dialog->session().connected());
    ASSERT_FALSE(requestsSeen().empty());
    EXPECT_EQ(requestsSeen().front(), "3F");
}

// The reconnect after the box ends disconnected: the button must connect, not disconnect.
TEST_F(MainWindowTest, FailedReconnectAfterTheAboutBoxLeavesAButtonThatConnects)
{
    // Each case strikes at a different read of the reconnect, so the outcome is checked for a
    // refusal, a bad checksum and an overlong reply at different points of the sequence.
    const struct {
        void (DriveSimulator::*fault)(std::optional<std::uint8_t>);
        std::uint8_t parameter;
        const char* box;
    } cases[] = {{&DriveSimulator::setStatusErrorOnParameter, 0x14, "message Fehler bei Übertragung"},
                 {&DriveSimulator::setBadChecksumOnParameter, 0x15, "message falsche Prüfsumme"},
                 {&DriveSimulator::setOverlongReplyOnParameter, 0x20, "message Overflow"}};
    // Connecting once is enough: every pass ends with a successful connect, and the ASSERTs there
    // stop the loop if that fails.
    connectDrive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        prompts.seen.clear();
        (sim.*c.fault)(c.parameter);
        dialog->onAboutCommand();

        EXPECT_EQ(prompts.seen, (QStringList{"about", c.box}));
        EXPECT_FALSE(dialog->session().connected());
        EXPECT_EQ(caption(), "Verbinden");
        // The identify went well, so pane 0 reads "Verbunden" as after any connect that fails a read.
        EXPECT_EQ(status(), "Verbunden");
        EXPECT_FALSE(anyDriveControlEnabled());

        sim.clearFaults();
        sim.clearRequests();
        click(kConnect);
        // Disconnecting would send 3F and then 43, so the second frame is the one that tells the
        // two paths apart.
        EXPECT_EQ(requestsSeen().at(1), "3F") << "a press connects: it identifies twice";
        ASSERT_EQ(caption(), "Trennen");
        ASSERT_TRUE(dialog->session().connected());
    }
}

TEST_F(MainWindowTest, AboutBoxWhileDisconnectedStartsNoConnection)
{
    dialog->onAboutCommand();
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_EQ(caption(), "Verbinden");
}

TEST_F(MainWindowTest, AboutBoxShowsTheBuildsVersion)
{
    EXPECT_EQ(AboutDialog::versionLine(), "Zelvano  Version 1.0.0.0");
}

TEST_F(MainWindowTest, ClosingTheWindowSendsEndConnectionWithoutWaiting)
{
    connectDrive();
    // Destroys the dialog, which is what sends the frame. From here on only helpers that work on
    // the simulator may be used.
    dialog.reset();
    // The frame is on its way; give the simulator's thread a moment to log it.
    for (int i = 0; i < 100 && requestsSeen().empty(); ++i) {
        // The loop ends as soon as a frame is logged; after 100 rounds without one the comparison
        // below fails instead of hanging.
        runEventsFor(5);
    }
    EXPECT_EQ(requestsSeen(), Requests{"43"});
}

// Every accessible name under an interface, depth first.
QStringList accessibleNamesUnder(QAccessibleInterface* node)
{
    // Each child's name comes before those of its descendants. The name of the starting node
    // itself is left out, and node must not be null.
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        names << child->text(QAccessible::Name) << accessibleNamesUnder(child);
    }
    return names;
}

TEST_F(MainWindowTest, AssistiveTechnologyFindsAStatusBarThatCarriesTheConnectionState)
{
    QAccessibleInterface* statusBar = QAccessible::queryAccessibleInterface(&dialog->statusPanes());
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(statusBar->role(), QAccessible::StatusBar);
    EXPECT_TRUE(accessibleNamesUnder(statusBar).contains("Getrennt"));
    connectDrive();
    EXPECT_TRUE(accessibleNamesUnder(statusBar).contains("Verbunden"));

    const QWidget* client = dialog->statusPanes().parentWidget();
    // The bar lies along the bottom edge of its parent over the full width. The size is taken from
    // the parent, so the check holds for any window size.
    EXPECT_EQ(dialog->statusPanes().geometry(),
              QRect(0, client->height() - StatusPanes::kHeight, client->width(), StatusPanes::kHeight));
    EXPECT_EQ(StatusPanes::kHeight, 24);
}

TEST_F(MainWindowTest, StatusPanesSplitTheWidthAsIntegers)
{
    const QPixmap icon(16, 16);
    // A width of 1001 does not divide evenly and so exposes the rounding: a half is 500, three
    // eighths are 375 and one eighth is 125. Together they cover 1000 pixels, one less than the
    // bar.
    StatusPanes panes(1001, icon, icon, nullptr);
    // Direct children only, because QLabel is a QFrame too and a label inside a pane would be
    // counted as another pane.
    const QList<QFrame*> frames = panes.findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0]->width(), 500);
    EXPECT_EQ(frames[1]->width(), 375);
    EXPECT_EQ(frames[2]->width(), 125);
    panes.showVentilation(true);
    EXPECT_TRUE(panes.ventilationShown());
}

} // namespace
} // namespace zelvano::test
