/*
 * Brings the dialog to the start of a phase, runs that phase and checks what the dialog shows
 * afterwards. prepare() comes first: it installs the hook that runs while a box is open and
 * records the request count from which faultyRequest() works out which request to spoil. The fault
 * is then armed on the simulator, and runPhase() triggers the work. The hook leaves its findings
 * in requestsWhileBoxOpen and pollStartedWhileBoxOpen.
 */
#include "FaultFixture.h"

#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace zelvano::test {

namespace {

using namespace layouts::main_dialog;

constexpr std::uint8_t kIdentify = 0x3F;
constexpr std::uint8_t kGetParameter = 0x47;
constexpr std::uint8_t kSetParameter = 0x53;
// An identify reply: header, three characters, checksum.
constexpr std::uint64_t kIdentifyReplyBytes = 7;
constexpr int kDataTab = 1;
constexpr int kPollingGiveUpMs = 2000;
constexpr int kTabSettleMs = 100;

// ConnectRead meets its fault at request 3, so two identify replies, 2 * 7 = 14 bytes, come before
// it. The other phases are hit at their first request, with 0 bytes before.
constexpr std::array kPhases{
    PhaseInfo{Phase::ConnectIdentify, "ConnectIdentify", 1, kIdentify, 0},
    PhaseInfo{Phase::ConnectRead, "ConnectRead", 3, kGetParameter, 2 * kIdentifyReplyBytes},
    PhaseInfo{Phase::WriteConfiguration, "WriteConfiguration", 1, kSetParameter, 0},
    PhaseInfo{Phase::LivePolling, "LivePolling", 1, kGetParameter, 0},
};

} // namespace

// Each Phase value needs a row in kPhases, because the search result is dereferenced as it is.
const PhaseInfo& phaseInfo(Phase phase)
{
    return *std::find_if(kPhases.begin(), kPhases.end(),
                         [phase](const PhaseInfo& p) { return p.phase == phase; });
}

void FaultTest::prepare(Phase phase)
{
    watchBoxes();
    if (phase == Phase::WriteConfiguration || phase == Phase::LivePolling) {
        if (!dialog->session().connected()) {
            connectDrive();
        }
    }
    if (phase == Phase::LivePolling && dialog->sheet().currentIndex() != kDataTab) {
        dialog->sheet().setCurrentIndex(kDataTab);
        runEventsFor(kTabSettleMs);
    }
    // Cleared and counted last, so that boxes and requests from connecting or changing the tab do
    // not count towards the phase. With 20 requests already made, LivePolling's fault falls on
    // request 21.
    prompts.seen.clear();
    m_requestsAtPhaseStart = sim.requestCount(DriveMode::Application);
}

std::uint64_t FaultTest::faultyRequest(Phase phase) const
{
    return m_requestsAtPhaseStart + phaseInfo(phase).request;
}

void FaultTest::runPhase(Phase phase)
{
    switch (phase) {
    case Phase::ConnectIdentify:
    case Phase::ConnectRead:
        click(kConnect);
        break;
    case Phase::WriteConfiguration:
        click(kWriteConfiguration);
        break;
    case Phase::LivePolling: {
        QElapsedTimer waited;
        waited.start();
        // Polling has no click to wait for, so events run in short slices until a box has been
        // seen or the time is up.
        while (prompts.seen.isEmpty() && waited.elapsed() < kPollingGiveUpMs) {
            runEventsFor(5);
        }
        break;
    }
    }
    runEventsFor(afterPhaseMs);
}

void FaultTest::watchBoxes()
{
    prompts.whileOpen = [this] {
        // Counted before the poll is tried, so a poll that gets through also shows up in
        // requestsWhileBoxOpen.
        const std::uint64_t before = sim.requestCount(DriveMode::Application);
        pollStartedWhileBoxOpen =
            pollStartedWhileBoxOpen || dialog->session().onGetOperatingData() != LinkResult::Rejected;
        runEventsFor(boxOpenMs);
        requestsWhileBoxOpen += sim.requestCount(DriveMode::Application) - before;
        // The fault has struck once; what follows the box runs against a sound drive.
        sim.clearFaults();
    };
}

void FaultTest::expectDisconnected(const std::string& label) const
{
    EXPECT_EQ(caption(), "Verbinden") << label;
    EXPECT_EQ(status(), "Getrennt") << label;
    EXPECT_FALSE(anyDriveControlEnabled()) << label;
    EXPECT_FALSE(dialog->session().connected()) << label;
}

void FaultTest::expectConnected(const std::string& label) const
{
    EXPECT_EQ(caption(), "Trennen") << label;
    EXPECT_EQ(status(), "Verbunden") << label;
    EXPECT_TRUE(driveControlsEnabled()) << label;
    EXPECT_TRUE(dialog->session().connected()) << label;
}

QStringList FaultTest::messages() const
{
    // Filters a copy, so prompts.seen keeps its other entries. The strings returned still carry
    // the "message " prefix.
    QStringList shown = prompts.seen;
    shown.removeIf([](const QString& seen) { return !seen.startsWith(QStringLiteral("message ")); });
    return shown;
}

} // namespace zelvano::test
