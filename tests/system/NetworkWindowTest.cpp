/*
 * Runs the main dialog against a network address instead of a serial device. The fixture builds a
 * chain of simulated drive, server and dialog, in which each part needs the address or path of the
 * one before. Its tests run once per protocol and judge the dialog by its button caption, the
 * recorded prompts and the requests that reached the drive. The last test does without the fixture
 * and points the dialog at a listener that accepts the connection but stays silent.
 */
#include "layouts/MainDialogLayout.h"
#include "support/DialogFixture.h"
#include "support/LoopbackListener.h"
#include "support/ScratchFolder.h"
#include "support/Ser2netServer.h"

#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;

// The real main dialog with the drive's port given as the address of a ser2net that serves the
// simulated drive: with the telnet com-port option (rfc2217://), and raw (socket://).
class NetworkWindowTest : public DialogTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp here. The test body is then left out, but TearDown still
        // runs, with both pointers null and their resets doing nothing.
        if (!Ser2netServer::installed()) {
            GTEST_SKIP() << "ser2net is not installed (scripts/deps.sh installs it)";
        }
        ASSERT_TRUE(sim.start()) << sim.lastError();
        Ser2netSetup setup;
        setup.raw = GetParam();
        server = std::make_unique<Ser2netServer>(scratch.path(), sim.slavePath(), setup);
        ASSERT_TRUE(server->started()) << server->log();
        MainDialogSeams seams;
        seams.prompts = &prompts;
        seams.devices = &noDevices;
        seams.clock = &clock;
        dialog = std::make_unique<MainDialog>(std::vector<std::string>{server->url()}, seams);
        dialog->show();
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the dialog is gone before the server and
        // the drive it talks to.
        dialog.reset();
        server.reset();
        sim.stop();
    }

    ScratchFolder scratch;
    std::unique_ptr<Ser2netServer> server;
};

TEST_P(NetworkWindowTest, ConnectsPollsAndDisconnectsThroughTheServer)
{
    connectDrive();
    EXPECT_EQ(status(), "Verbunden");
    click(kVentilate);
    ASSERT_TRUE(dialog->statusPanes().ventilationShown()) << prompts.seen.join(" / ").toStdString();
    // Drops the requests of connecting and of the click, so that what follows is polling alone.
    sim.clearRequests();
    runEventsFor(300);
    const std::vector<std::string> seen = requestsSeen();
    // 300 ms at one poll per 50 ms gives about six requests; asking for three leaves room for a
    // slow machine. The size check also matters because all_of is true for an empty list.
    EXPECT_GE(seen.size(), 3u) << "timer 1 polls the ventilation every 50 ms";
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::string& r) { return r == "47 1F 00"; }));

    click(kConnect);
    EXPECT_EQ(caption(), "Verbinden");
    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
}

TEST_P(NetworkWindowTest, AServerThatEndsIsTheDriveLostAndConnectingAgainNamesTheReason)
{
    connectDrive();
    server->end();
    click(kVentilate);
    EXPECT_EQ(caption(), "Verbinden");
    click(kConnect);
    const QString boxes = prompts.seen.join(" / ");
    const QString details = prompts.details.join(" / ");
    // The first box comes from the click on the dead connection, the second from the new attempt
    // to open it.
    EXPECT_TRUE(boxes.startsWith("message Timeout / message com-port not opend")) << boxes.toStdString();
    EXPECT_TRUE(details.contains("keine Verbindung zu 127.0.0.1:")) << details.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothKinds, NetworkWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& raw) {
                             return raw.param ? "Raw" : "Telnet";
                         });

TEST(NetworkWindowWait, TheWindowKeepsHandlingItsEventsWhileAServerKeepsItWaiting)
{
    // The system completes the connection; nobody speaks on it.
    const LoopbackListener mute;
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(mute.port());
    ScriptedPrompts prompts;
    FakeDeviceSource devices;
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &devices;
    MainDialog dialog(std::vector<std::string>{url}, seams);
    dialog.show();
    // Before the box of the failed open, the window is still waiting for the server.
    bool ranWhileWaiting = false;
    // Fires well inside the 3 s wait. If the click blocked the event loop, the timer could run
    // only after the box was recorded, and the flag would stay false.
    QTimer::singleShot(200, [&] { ranWhileWaiting = prompts.seen.isEmpty(); });

    dialog.button(kConnect)->click();

    EXPECT_TRUE(ranWhileWaiting) << "a timer ran while the server was awaited";
    EXPECT_TRUE(prompts.seen.join(" / ").startsWith("message com-port not opend"))
        << prompts.seen.join(" / ").toStdString();
    EXPECT_TRUE(
        prompts.details.join(" / ").contains("beantwortet die Telnet-Aushandlung nicht innerhalb von 3 s"))
        << prompts.details.join(" / ").toStdString();
    EXPECT_EQ(dialog.button(kConnect)->text(), "Verbinden");
}

} // namespace
} // namespace zelvano::test
