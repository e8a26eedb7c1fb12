#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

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

struct PressCase {
    const char* name;
    Running running;
    std::function<void(MainDialog&)> press;
};

const PressCase kPressCases[] = {
    {"AccessibleStopDuringAnAction", Running::Action,
     [](MainDialog& d) { accessiblePress(d.button(kStop)); }},
    {"AccessibleOpenDuringABlockPoll", Running::BlockPoll,
     [](MainDialog& d) { accessiblePress(d.button(kOpen)); }},
    {"AccessibleConnectDuringTheConnect", Running::Connect,
     [](MainDialog& d) { accessiblePress(d.button(kConnect)); }},
    {"AccessibleFirmwareUpdateDuringTheConnect", Running::Connect,
     [](MainDialog& d) { accessiblePress(d.button(kFirmwareUpdate)); }},
    {"QueuedCloseDuringAnAction", Running::Action, [](MainDialog& d) { queuedClick(d.button(kClose)); }},
    {"QueuedWriteConfigurationDuringABlockPoll", Running::BlockPoll,
     [](MainDialog& d) { queuedClick(d.button(kWriteConfiguration)); }},
    {"QueuedAboutMenuDuringAnAction", Running::Action,
     [](MainDialog& d) {
         QAction* about = d.findChild<QMenuBar*>()->actions().front();
         QMetaObject::invokeMethod(
             about, [about] { about->trigger(); }, Qt::QueuedConnection);
     }},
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

TEST_P(PressDuringExchangeTest, NeverStartsASecondExchangeInsideTheRunningOne)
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

    EXPECT_TRUE(prompts.seen.isEmpty()) << prompts.seen.join(" / ").toStdString();
    const std::vector<SimulatedRequest> requests = sim.requests();
    ASSERT_FALSE(requests.empty());
    for (std::size_t k = 0; k < requests.size(); ++k) {
        EXPECT_EQ(requests[k].bytesStillTowardsTool, 0u)
            << "request " << k << " (" << requestsSeen()[k] << ") went out before the last reply was in";
    }
    EXPECT_TRUE(dialog->session().connected());
    EXPECT_EQ(caption(), "Trennen");
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfPressing, PressDuringExchangeTest, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& param) { return param.param.name; });

} // namespace
} // namespace zelvano::test
