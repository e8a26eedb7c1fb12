#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/StatusPanes.h"
#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"
#include "pages/OperatingDataPage.h"
#include "support/FakeDeviceSource.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;

// The simulator's port: a COM link in wine's prefix that the test's harness made.
const char* const kPortVariable = "ZELVANO_TEST_COM_PORT";
const char* const kFirmwareVariable = "ZELVANO_TEST_FIRMWARE";
const char* const kScratchVariable = "ZELVANO_TEST_SCRATCH";
// Set: the start words go where the program itself puts them, in the user's folder.
const char* const kSystemStateFolderVariable = "ZELVANO_TEST_SYSTEM_STATE_FOLDER";
constexpr int kPollWaitMs = 5000;

// In UTF-8, from the wide environment: the scratch folder may carry the user's name.
std::string variable(const char* name)
{
    const wchar_t* value = _wgetenv(std::filesystem::path(name).c_str());
    const std::u8string text = std::filesystem::path(value != nullptr ? value : L"").u8string();
    return {text.begin(), text.end()};
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The real window on the real clock against the simulated drive behind a COM port: connect, one
// poll of the operating data, a whole firmware update.
TEST(WindowOnComPort, ConnectsPollsAndUpdatesTheDrive)
{
    const std::string port = variable(kPortVariable);
    const std::filesystem::path scratch = std::filesystem::u8path(variable(kScratchVariable));
    if (port.empty() || scratch.empty()) {
        GTEST_SKIP() << "run by the end-to-end harness, which provides the simulator's port";
    }
    ScriptedPrompts prompts;
    FakeDeviceSource noDevices;
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &noDevices;
    seams.dumpFolder = scratch;
    if (variable(kSystemStateFolderVariable).empty()) {
        seams.stateFolder = scratch / "state";
    }
    auto dialog = std::make_unique<MainDialog>(std::vector<std::string>{port}, seams);
    dialog->show();

    dialog->button(kConnect)->click();
    ASSERT_EQ(dialog->button(kConnect)->text(), "Trennen") << prompts.seen.join(" / ").toStdString();

    dialog->sheet().setCurrentIndex(1);
    for (int waited = 0; dialog->dataPage().pollTicks() == 0 && waited < kPollWaitMs; waited += 50) {
        runEventsFor(50);
    }
    ASSERT_GT(dialog->dataPage().pollTicks(), 0U);
    EXPECT_EQ(dialog->statusPanes().stateText(), "Verbunden");

    prompts.files.emplace_back(QString::fromStdString(variable(kFirmwareVariable)));
    prompts.passwords.emplace_back(QStringLiteral("vexlo"));
    dialog->button(kFirmwareUpdate)->click();

    ASSERT_FALSE(prompts.seen.isEmpty());
    EXPECT_EQ(prompts.seen.back(), "message Firmware wurde erfolgreich übertragen")
        << prompts.seen.join(" / ").toStdString();
    EXPECT_EQ(dialog->statusPanes().stateText(), "Getrennt");
    EXPECT_EQ(dialog->button(kConnect)->text(), "Verbinden");
    EXPECT_TRUE(std::filesystem::exists(scratch / "fwdump_mod.hex"));
}

} // namespace
} // namespace zelvano::test
