#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;

constexpr DriveMode kApp = DriveMode::Application;
// Every reply takes this long, as through an adapter that holds it: a press lands well inside.
constexpr std::chrono::milliseconds kReplyLatency{200};
constexpr int kWatchPeriodMs = 2;
constexpr int kSettleMs = 500;
constexpr int kDataTab = 1;

DriveSimulatorOptions slowDrive()
{
    DriveSimulatorOptions options;
    options.wire.adapterLatency = kReplyLatency;
    return options;
}

// An assistive technology's "press": it reaches the button as a message, not as user input.
void accessiblePress(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void queuedClick(QPushButton* button)
{
    QMetaObject::invokeMethod(
        button, [button] { button->click(); }, Qt::QueuedConnection);
}

enum class Running { Action, BlockPoll, Connect };

// A press that comes while an exchange runs is held and carried out after it, as a mouse click is:
// what the press then does shows in the boxes, the connection and the drive's last request.
struct PressCase {
    const char* name;
    Running running;
    std::function<void(MainDialog&)> press;
    QStringList boxesAfter;
    bool connectedAfter;
    // The request the held press sent, as requestsSeen gives it; nullptr for none to look for.
    const char* heldRequest;
};

const PressCase kPressCases[] = {
    {"AccessibleStopDuringAnAction",
     Running::Action,
     [](MainDialog& d) { accessiblePress(d.button(kStop)); },
     {},
     true,
     "41 34"},
    {"AccessibleOpenDuringABlockPoll",
     Running::BlockPoll,
     [](MainDialog& d) { accessiblePress(d.button(kOpen)); },
     {},
     true,
     "41 32"},
    {"AccessibleConnectDuringTheConnect",
     Running::Connect,
     [](MainDialog& d) { accessiblePress(d.button(kConnect)); },
     {},
     false,
     "43"},
    {"AccessibleFirmwareUpdateDuringTheConnect",
     Running::Connect,
     [](MainDialog& d) { accessiblePress(d.button(kFirmwareUpdate)); },
     {"choose file"},
     true,
     nullptr},
    {"QueuedCloseDuringAnAction",
     Running::Action,
     [](MainDialog& d) { queuedClick(d.button(kClose)); },
     {},
     true,
     "41 33"},
    {"QueuedWriteConfigurationDuringABlockPoll",
     Running::BlockPoll,
     [](MainDialog& d) { queuedClick(d.button(kWriteConfiguration)); },
     {"message Die Konfiguration wurde erfolgreich übertragen"},
     true,
     nullptr},
    {"QueuedAboutMenuDuringAnAction",
     Running::Action,
     [](MainDialog& d) {
         QAction* about = d.findChild<QMenuBar*>()->actions().front();
         QMetaObject::invokeMethod(
             about, [about] { about->trigger(); }, Qt::QueuedConnection);
     },
     {"about"},
     true,
     nullptr},
};

class PressDuringExchangeTest : public DialogTest, public ::testing::WithParamInterface<PressCase> {
protected:
    PressDuringExchangeTest() : DialogTest(slowDrive()) {}

    void SetUp() override
    {
        DialogTest::SetUp();
        // Real time: the slow replies must stay far inside the time-out.
        clock.setFactor(1);
    }

    // Presses once, as soon as the drive has the first request of the exchange under way.
    void pressWhenTheDriveHasARequest(const std::function<void(MainDialog&)>& press)
    {
        const std::uint64_t before = sim.requestCount(kApp);
        auto* watch = new QTimer(dialog.get());
        QObject::connect(watch, &QTimer::timeout, dialog.get(), [this, watch, before, press] {
            if (sim.requestCount(kApp) > before) {
                watch->stop();
                watch->deleteLater();
                press(*dialog);
            }
        });
        watch->start(kWatchPeriodMs);
    }

    void run(Running running)
    {
        switch (running) {
        case Running::Action:
            click(kOpen);
            break;
        case Running::BlockPoll:
            runEventsFor(kSettleMs);
            break;
        case Running::Connect:
            click(kConnect);
            break;
        }
        runEventsFor(kSettleMs);
    }
};

TEST_P(PressDuringExchangeTest, IsHeldAndCarriedOutAfterTheRunningExchange)
{
    const PressCase& c = GetParam();
    if (c.running != Running::Connect) {
        connectDrive();
    }
    if (c.running == Running::BlockPoll) {
        dialog->sheet().setCurrentIndex(kDataTab);
    }
    sim.clearRequests();
    pressWhenTheDriveHasARequest(c.press);
    run(c.running);

    EXPECT_EQ(prompts.seen, c.boxesAfter) << prompts.seen.join(" / ").toStdString();
    const std::vector<SimulatedRequest> requests = sim.requests();
    ASSERT_FALSE(requests.empty());
    for (std::size_t k = 0; k < requests.size(); ++k) {
        EXPECT_EQ(requests[k].bytesStillTowardsTool, 0u)
            << "request " << k << " (" << requestsSeen()[k] << ") went out before the last reply was in";
    }
    if (c.heldRequest != nullptr) {
        const std::vector<std::string> seen = requestsSeen();
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.heldRequest), seen.end())
            << "the held press never reached the drive";
    }
    EXPECT_EQ(dialog->session().connected(), c.connectedAfter);
    EXPECT_EQ(caption(), c.connectedAfter ? "Trennen" : "Verbinden");
}

// A drive at 1200 baud, polled without a pause: nearly every press lands inside a poll's exchange.
class SlowLinePressTest : public DialogTest {
protected:
    SlowLinePressTest() : DialogTest(driveAt1200Baud()) {}

    static DriveSimulatorOptions driveAt1200Baud()
    {
        DriveSimulatorOptions options = simulatorOptions();
        options.wire.throttle = true;
        options.wire.slowdown = 16;
        return options;
    }

    void SetUp() override
    {
        DialogTest::SetUp();
        clock.setFactor(1);
    }
};

constexpr int kStopPresses = 20;
constexpr int kShortestGapMs = 300;
constexpr int kGapStepMs = 50; // the gaps run 300, 350, 400, 450, 500 ms

TEST_F(SlowLinePressTest, EveryStopPressedThroughTheAccessibilityBusReachesTheDrive)
{
    connectDrive();
    dialog->sheet().setCurrentIndex(kDataTab);
    runEventsFor(kSettleMs);
    sim.clearRequests();
    // From timers, so that the presses land wherever the window is: mostly inside a poll's wait.
    int at = 0;
    for (int k = 0; k < kStopPresses; ++k) {
        at += kShortestGapMs + kGapStepMs * (k % 5);
        // Precise: a coarse timer of several seconds may fire two presses together, which the
        // button's press animation would take as one.
        QTimer::singleShot(at, Qt::PreciseTimer, dialog.get(),
                           [this] { accessiblePress(dialog->button(kStop)); });
    }
    runEventsFor(at + kSettleMs);

    const std::vector<std::string> seen = requestsSeen();
    // The requests in order, Stop as "S", for a failure's message.
    std::string order;
    for (const std::string& request : seen) {
        order += request == "41 34" ? "S " : request + " ";
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "41 34"), kStopPresses) << order;
    const std::vector<SimulatedRequest> requests = sim.requests();
    for (std::size_t k = 0; k < requests.size(); ++k) {
        EXPECT_EQ(requests[k].bytesStillTowardsTool, 0u) << "request " << k << " (" << seen[k] << ") nested";
    }
    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
    EXPECT_TRUE(dialog->session().connected());
}

TEST_F(SlowLinePressTest, FirmwareUpdatePressedDuringPollingOpensTheUpdate)
{
    connectDrive();
    dialog->sheet().setCurrentIndex(kDataTab);
    runEventsFor(kSettleMs);
    const std::uint64_t before = sim.requestCount(kApp);
    // Pressed once the next poll is on the line, inside its wait.
    auto* watch = new QTimer(dialog.get());
    QObject::connect(watch, &QTimer::timeout, dialog.get(), [this, watch, before] {
        if (sim.requestCount(kApp) > before) {
            watch->stop();
            watch->deleteLater();
            accessiblePress(dialog->button(kFirmwareUpdate));
        }
    });
    watch->start(kWatchPeriodMs);
    runEventsFor(kSettleMs);

    EXPECT_EQ(prompts.seen, QStringList{"choose file"});
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfPressing, PressDuringExchangeTest, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& param) { return param.param.name; });

} // namespace
} // namespace zelvano::test
