/*
 * Drives the main dialog through firmware updates against a simulated drive and checks the state
 * in which window, connection and drive end up. Tests queue the files, passwords and answers for
 * the scripted prompts first and then click. The click returns only when the handler has finished,
 * so the expectations can follow directly, among them the list of prompts seen. The cases cover
 * success, a failed verification, reconnecting at once, cancelling at each prompt, and polling
 * while a prompt is open.
 */
#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/StatusPanes.h"
#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"
#include "sim/DriveSimulator.h"
#include "system/support/UpdateRig.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace zelvano::test {
namespace {

using namespace layouts::main_dialog;

// Entries in prompts.seen start with the kind of prompt, "ask" for a question and "message" for a
// box, followed by its text. This one is compared in full, so a changed wording or line break
// fails the tests.
const QString kStartQuestion = QStringLiteral("ask Firmware-File ist gültig, Firmware Update "
                                              "starten\n\nSCHALTEN SIE DAS GERÄT NICHT AUS, BIS DER "
                                              "VORGANG BEENDET IST !");
// These are expected to be enabled while connected and disabled otherwise. The connect and update
// buttons are left out because both can be used without a connection.
constexpr std::array kDriveControls = {
    kOpen, kClose, kStop, kVentilate, kPositionReset, kReadConfiguration, kWriteConfiguration};

// The real main dialog, offscreen, against a simulated drive, on a clock twenty times as fast.
class DialogUpdate : public ::testing::Test {
protected:
    // The simulator is a member and gets its options when the fixture is built, before SetUp
    // starts it, so a derived fixture has to hand them in here.
    explicit DialogUpdate(DriveSimulatorOptions options = {}) : sim(std::move(options)) {}

    void SetUp() override
    {
        // The simulator must run before the dialog is built, which needs its device path. If it
        // fails to start, googletest skips the test body, so no test uses the null dialog.
        ASSERT_TRUE(sim.start()) << sim.lastError();
        MainDialogSeams seams;
        seams.prompts = &prompts;
        seams.devices = &noDevices;
        seams.clock = &clock;
        seams.firmwareFolder = scratch.path() / "firmware";
        seams.dumpFolder = scratch.path();
        seams.stateFolder = scratch.path() / "state";
        dialog = std::make_unique<MainDialog>(std::vector<std::string>{sim.slavePath()}, seams);
        dialog->show();
    }

    void click(int id) { dialog->button(id)->click(); }
    // Queues the file and the password only. The start question then gets the default answer of
    // ScriptedPrompts, which lets the update go ahead; a test that wants to refuse pushes false to
    // questionAnswers.
    void scriptUpdate(const std::filesystem::path& file)
    {
        prompts.files.emplace_back(QString::fromStdString(file.string()));
        prompts.passwords.emplace_back(QStringLiteral("vexlo"));
    }
    [[nodiscard]] QString caption() const { return dialog->button(kConnect)->text(); }
    [[nodiscard]] QString status() const { return dialog->statusPanes().stateText(); }
    [[nodiscard]] bool anyDriveControlEnabled() const
    {
        return std::any_of(kDriveControls.begin(), kDriveControls.end(),
                           [this](int id) { return dialog->control(id)->isEnabled(); });
    }
    // A successful update and a failed one both end without a connection, so they share this
    // check. The connect button must be enabled, as it is the way back to the drive.
    void expectDisconnectedEnd() const
    {
        EXPECT_EQ(status(), "Getrennt");
        EXPECT_EQ(caption(), "Verbinden");
        EXPECT_TRUE(dialog->button(kConnect)->isEnabled());
        EXPECT_FALSE(dialog->statusPanes().progressBar()->isVisible());
        EXPECT_FALSE(anyDriveControlEnabled());
        EXPECT_FALSE(dialog->session().connected());
    }

    // The dialog holds pointers to the prompts, the device source and the clock. Declared last, it
    // is destroyed first, while they still exist.
    ScratchFolder scratch;
    DriveSimulator sim;
    ScriptedPrompts prompts;
    FakeDeviceSource noDevices;
    ScaledClock clock{kTimeScale};
    std::unique_ptr<MainDialog> dialog;
};

TEST_F(DialogUpdate, ReadOnlyDemoFileUpdatesAConnectedDriveAndTheWindowEndsDisconnected)
{
    const std::filesystem::path demo = scratch.path() / "demo.bin";
    std::filesystem::copy_file(std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin", demo);
    // The permissions are changed on a copy, so the file in the demo folder keeps its own.
    std::filesystem::permissions(demo, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    click(kConnect);
    ASSERT_EQ(caption(), "Trennen") << prompts.seen.join(" / ").toStdString();
    scriptUpdate(demo);
    click(kFirmwareUpdate);

    // The whole list is compared, so an additional prompt fails the test just as a missing one
    // does.
    EXPECT_EQ(prompts.seen, (QStringList{"choose file", "password", kStartQuestion,
                                         "message Firmware wurde erfolgreich übertragen"}));
    EXPECT_EQ(prompts.lastStartFolder.toStdString(), (scratch.path() / "firmware").string());
    expectDisconnectedEnd();
    EXPECT_EQ(sim.mode(), DriveMode::Application);
    // dumpFolder is the scratch folder itself, while the file dialog starts in its firmware
    // subfolder.
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "fwdump_mod.hex"));
}

TEST_F(DialogUpdate, VerifyMismatchEndsDisconnectedWithTheDriveInItsBootloader)
{
    const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
    sim.setVerifyMismatch(true);
    // There is no click on kConnect before this: the update also starts from a disconnected
    // window.
    scriptUpdate(file);
    click(kFirmwareUpdate);

    EXPECT_EQ(prompts.seen.last(), "message Firmware wurde nicht übertragen");
    expectDisconnectedEnd();
    EXPECT_EQ(sim.mode(), DriveMode::Bootloader);
}

// The tool leaves stray bytes behind on the way out of the bootloader (the STX that looks for its
// echo). Whichever way the drive gets over them, "Verbinden" right after the update connects.
class ReconnectAfterUpdate : public DialogUpdate, public ::testing::WithParamInterface<FrameSync> {
protected:
    // GetParam() is static, and googletest sets the parameter before it builds the fixture. It can
    // therefore be used here although the WithParamInterface base is initialised after
    // DialogUpdate; withFrameSync is static because no object exists yet either.
    ReconnectAfterUpdate() : DialogUpdate(withFrameSync(GetParam())) {}

    static DriveSimulatorOptions withFrameSync(FrameSync sync)
    {
        DriveSimulatorOptions options;
        options.frameSync = sync;
        options.version = "N22";
        return options;
    }
};

TEST_P(ReconnectAfterUpdate, ConnectingAtOnceAfterASuccessfulUpdateReadsTheNewDrive)
{
    // The drive's pause is real time, so the tool's waits must be too.
    clock.setFactor(1);
    scriptUpdate(scratch.write("update.bin", testFirmwareFile()));
    click(kFirmwareUpdate);
    ASSERT_EQ(prompts.seen.last(), "message Firmware wurde erfolgreich übertragen");
    // Emptied so that the check after the reconnect sees only prompts raised by connecting.
    prompts.seen.clear();

    click(kConnect);

    EXPECT_EQ(prompts.seen, QStringList{}) << prompts.seen.join(" / ").toStdString();
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_EQ(status(), "Verbunden");
    // N22 is the version set in withFrameSync, so finding it in the field shows that connecting
    // really read the drive and did not just change the caption.
    EXPECT_EQ(dialog->sheet().findChild<QLineEdit*>("c1010")->text(), "N22");
    EXPECT_TRUE(dialog->session().connected());
}

INSTANTIATE_TEST_SUITE_P(EitherResynchronisation, ReconnectAfterUpdate,
                         ::testing::Values(FrameSync::PauseEndsFrame, FrameSync::CommandStartsFrame),
                         [](const auto& tested) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             return std::string(tested.param == FrameSync::PauseEndsFrame
                                                    ? "PauseEndsFrame"
                                                    : "CommandStartsFrame");
                         });

// The drive restarts and nothing polls after the update, so the indicator must not stay on.
TEST_F(DialogUpdate, UpdateOfAVentilatingDriveSwitchesTheVentilationIndicatorOff)
{
    const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
    click(kConnect);
    click(kVentilate);
    // The indicator has to be on first, or the check that it is off at the end would prove
    // nothing.
    ASSERT_TRUE(dialog->statusPanes().ventilationShown()) << prompts.seen.join(" / ").toStdString();
    scriptUpdate(file);
    click(kFirmwareUpdate);

    EXPECT_EQ(prompts.seen.last(), "message Firmware wurde erfolgreich übertragen");
    expectDisconnectedEnd();
    EXPECT_FALSE(dialog->statusPanes().ventilationShown());
}

// Up to the last question neither the drive nor the connection is touched.
struct CancelCase {
    const char* name;
    bool fileChosen;
    bool passwordGiven;
    // The prompts expected in order, ending with the one that is cancelled.
    QStringList seen;
};

class CancelledUpdate : public DialogUpdate, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledUpdate, LeavesTheConnectionExactlyAsItWas)
{
    const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
    click(kConnect);
    ASSERT_EQ(caption(), "Trennen") << prompts.seen.join(" / ").toStdString();
    const QString statusBefore = status();
    prompts.seen.clear();
    // Connecting has already talked to the drive. With the record emptied here, the check for no
    // requests covers only the cancelled update.
    sim.clearRequests();
    // An empty queue counts as a cancelled dialog, so a case queues answers only up to the prompt
    // it cancels. PasswordDialog queues a file but no password and ends at "password"; the false
    // pushed below is reached only in the Warning case.
    if (GetParam().fileChosen) {
        prompts.files.emplace_back(QString::fromStdString(file.string()));
    }
    if (GetParam().passwordGiven) {
        prompts.passwords.emplace_back(QStringLiteral("vexlo"));
    }
    prompts.questionAnswers.push_back(false);
    click(kFirmwareUpdate);

    EXPECT_EQ(prompts.seen, GetParam().seen);
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_TRUE(dialog->session().connected());
    EXPECT_EQ(caption(), "Trennen");
    EXPECT_EQ(status(), statusBefore);
    EXPECT_TRUE(dialog->button(kConnect)->isEnabled());
    EXPECT_FALSE(dialog->statusPanes().progressBar()->isVisible());
    EXPECT_TRUE(std::all_of(kDriveControls.begin(), kDriveControls.end(),
                            [this](int id) { return dialog->control(id)->isEnabled(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, CancelledUpdate,
    ::testing::Values(CancelCase{"FileDialog", false, false, {"choose file"}},
                      CancelCase{"PasswordDialog", true, false, {"choose file", "password"}},
                      CancelCase{"Warning", true, true, {"choose file", "password", kStartQuestion}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// While a handler waits for the technician in a dialog of its own, no exchange runs, so the drive is
// polled on: the page, the chart and the ventilation indicator stay alive.
struct WaitCase {
    const char* name;
    const char* prompt; // the prompt during which the polls are counted
    int answersGiven;   // 0: the file dialog is cancelled, 1: the password is, 2: the question is
    bool writeConfiguration;
};

class PollsWhileWaiting : public DialogUpdate, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(PollsWhileWaiting, TheDriveIsPolledWhileTheDialogIsOpen)
{
    const WaitCase& c = GetParam();
    click(kConnect);
    ASSERT_EQ(caption(), "Trennen") << prompts.seen.join(" / ").toStdString();
    std::size_t pollsWhileOpen = 0;
    bool busyWhileOpen = false;
    // Runs a nested event loop inside the open prompt so that the session's polling gets its turn,
    // then counts the requests that reached the drive meanwhile. The 300 ms are real time, while
    // the dialog's clock runs kTimeScale times as fast, which leaves room for several polls.
    const auto countPolls = [&] {
        const std::size_t before = sim.requests().size();
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        pollsWhileOpen = sim.requests().size() - before;
        // Read while the handler is still inside its dialog: the session must count as busy and
        // yet keep polling.
        busyWhileOpen = dialog->session().busy();
    };
    // One hook is handed the prompt, the other looks at the newest entry in prompts.seen. Both
    // compare the start of the text, so counting happens only during the prompt the case names.
    prompts.whileWaiting = [&](const QString& prompt) {
        if (prompt.startsWith(QString::fromUtf8(c.prompt))) {
            countPolls();
        }
    };
    prompts.whileOpen = [&] {
        if (prompts.seen.back().startsWith(QString::fromUtf8(c.prompt))) {
            countPolls();
        }
    };
    // The box after writing the configuration needs no queued answer, so answersGiven plays no
    // part in that case.
    if (c.writeConfiguration) {
        click(kWriteConfiguration);
    } else {
        const std::filesystem::path demo = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
        // With answersGiven at 1 the file is queued and the password dialog finds its queue empty;
        // at 2 both are queued and the start question takes the false below.
        if (c.answersGiven >= 1) {
            prompts.files.emplace_back(QString::fromStdString(demo.string()));
        }
        if (c.answersGiven >= 2) {
            prompts.passwords.emplace_back(QStringLiteral("vexlo"));
        }
        prompts.questionAnswers.push_back(false);
        click(kFirmwareUpdate);
    }

    // If the expected prompt never appears, the count stays 0 and this fails, so a case cannot
    // pass without its prompt.
    EXPECT_GT(pollsWhileOpen, 2u) << prompts.seen.join(" / ").toStdString();
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_TRUE(dialog->session().connected());
    EXPECT_EQ(caption(), "Trennen");
    // Each update case is cancelled before the transfer and the remaining one only writes the
    // configuration, so the drive must not have entered its bootloader.
    EXPECT_EQ(sim.mode(), DriveMode::Application);
}

INSTANTIATE_TEST_SUITE_P(HandlerDialogs, PollsWhileWaiting,
                         ::testing::Values(WaitCase{"FileDialog", "choose file", 0, false},
                                           WaitCase{"PasswordDialog", "password", 1, false},
                                           WaitCase{"StartQuestion", "ask Firmware-File", 2, false},
                                           WaitCase{"ConfigurationWrittenBox", "message Die Konfiguration", 0,
                                                    true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
