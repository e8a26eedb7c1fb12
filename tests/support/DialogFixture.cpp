#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdio>

namespace zelvano::test {

using namespace layouts::main_dialog;

DriveSimulatorOptions DialogTest::simulatorOptions()
{
    DriveSimulatorOptions options;
    options.travelTime = std::chrono::milliseconds(1000);
    options.ventilationTime = std::chrono::milliseconds(600);
    return options;
}

void DialogTest::SetUp()
{
    ASSERT_TRUE(sim.start()) << sim.lastError();
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &noDevices;
    seams.clock = &clock;
    dialog = std::make_unique<MainDialog>(std::vector<std::string>{sim.slavePath()}, seams);
    dialog->show();
}

void DialogTest::TearDown()
{
    dialog.reset();
    sim.stop();
}

void DialogTest::click(int id)
{
    QPushButton* button = dialog->button(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

void DialogTest::connectDrive()
{
    click(kConnect);
    ASSERT_EQ(caption(), "Trennen") << prompts.seen.join(" / ").toStdString();
    sim.clearRequests();
}

QString DialogTest::caption() const
{
    return dialog->button(kConnect)->text();
}

QString DialogTest::status() const
{
    return dialog->statusPanes().stateText();
}

namespace {
constexpr std::array kVisibleDriveControls = {
    kOpen, kClose, kStop, kVentilate, kPositionReset, kReadConfiguration, kWriteConfiguration};
}

bool DialogTest::driveControlsEnabled() const
{
    return std::all_of(kVisibleDriveControls.begin(), kVisibleDriveControls.end(),
                       [this](int id) { return dialog->control(id)->isEnabled(); });
}

bool DialogTest::anyDriveControlEnabled() const
{
    return std::any_of(kVisibleDriveControls.begin(), kVisibleDriveControls.end(),
                       [this](int id) { return dialog->control(id)->isEnabled(); });
}

std::vector<std::string> DialogTest::requestsSeen() const
{
    std::vector<std::string> seen;
    for (const SimulatedRequest& request : sim.requests()) {
        std::string text(2, ' ');
        std::snprintf(text.data(), 3, "%02X", request.command);
        for (std::uint8_t byte : request.payload) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", byte);
            text += hex;
        }
        seen.push_back(text.c_str());
    }
    return seen;
}

void DialogTest::runEventsFor(int ms)
{
    // An event loop of its own sleeps until the next event, so the drive's thread gets the CPU.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace zelvano::test
