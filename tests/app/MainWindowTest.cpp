#include "support/DialogFixture.h"

#include "app/AboutDialog.h"
#include "app/StatusPanes.h"
#include "resources/MainDialogLayout.h"

#include <QComboBox>
#include <QProgressBar>

namespace zelvano::test {
namespace {

using namespace resources::main_dialog;
using Requests = std::vector<std::string>;

class MainWindowTest : public DialogTest {};

TEST_F(MainWindowTest, StartsDisconnectedWithTheSimulatorsPortSelected)
{
    EXPECT_EQ(dialog->windowTitle(), "Zelvano");
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_EQ(status(), "Getrennt");
    EXPECT_FALSE(anyDriveControlEnabled());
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
    EXPECT_EQ(captionWhileOpen, "Trennen");
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_TRUE(dialog->session().connected());
    ASSERT_FALSE(requestsSeen().empty());
    EXPECT_EQ(requestsSeen().front(), "3F");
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
    dialog.reset();
    // The frame is on its way; give the simulator's thread a moment to log it.
    for (int i = 0; i < 100 && requestsSeen().empty(); ++i) {
        runEventsFor(5);
    }
    EXPECT_EQ(requestsSeen(), Requests{"43"});
}

TEST_F(MainWindowTest, StatusPanesSplitTheWidthAsIntegers)
{
    const QPixmap icon(16, 16);
    StatusPanes panes(1001, icon, icon, nullptr);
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
