/*
 * Runs the dialog against the simulated drive by spinning Qt event loops, and tallies what happens
 * in one SoakFigures passed from method to method. start() must have succeeded before run(),
 * because it makes the dialog the other methods use. run() alternates fault windows with a
 * connection check; within a window, runEventsFor() lets events through and collects new chart
 * samples and message boxes after each slice.
 */
#include "SoakRun.h"

#include "ResidentMemory.h"
#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

namespace zelvano::soak {

namespace {

using std::chrono::milliseconds;

constexpr int kDataTab = 1;
constexpr int kEventSliceMs = 5;
constexpr milliseconds kNoiseBurstEvery{200};
constexpr std::chrono::minutes kProgressEvery{1};
const QString kMessagePrefix = QStringLiteral("message ");

// The simulator's terminal, given as the one extra port, is the only entry of the port list.
class NoDevices final : public PortDeviceSource {
public:
    PortDeviceList listDevices() override { return {}; }
};

milliseconds elapsedSince(const QElapsedTimer& timer)
{
    return milliseconds(timer.elapsed());
}

} // namespace

SoakRun::SoakRun(std::uint64_t seed) : m_schedule(seed), m_noDevices(std::make_unique<NoDevices>()) {}

// The dialog goes before the drive stops, as it works on the drive's terminal; it also goes before
// m_prompts and m_noDevices, to which it was given pointers.
SoakRun::~SoakRun()
{
    m_dialog.reset();
    m_drive.stop();
}

bool SoakRun::start(std::string& error)
{
    if (!m_drive.start()) {
        error = m_drive.lastError();
        return false;
    }
    MainDialogSeams seams;
    seams.prompts = &m_prompts;
    seams.devices = m_noDevices.get();
    m_dialog = std::make_unique<MainDialog>(std::vector<std::string>{m_drive.slavePath()}, seams);
    m_dialog->show();
    m_dialog->sheet().setCurrentIndex(kDataTab);
    return true;
}

SoakFigures SoakRun::run(std::chrono::minutes length, std::ostream& progress)
{
    SoakFigures figures;
    // Connecting first keeps the memory taken by the first connect out of the growth between the
    // start and end figures.
    reconnectIfNeeded(figures);
    figures.residentStartKiB = residentKiB();
    const std::uint64_t requestsBefore = m_drive.requestCount(DriveMode::Application);
    QElapsedTimer clock;
    clock.start();
    auto nextProgress = milliseconds(kProgressEvery);
    // The time is checked only between windows, so the last window runs to its end and a run can
    // exceed length by several seconds; figures.elapsed holds the real time.
    while (elapsedSince(clock) < length) {
        const FaultSchedule::Window window = m_schedule.next();
        ++figures.windows[FaultSchedule::name(window.kind)];
        runWindow(window, figures);
        reconnectIfNeeded(figures);
        figures.exchanges = m_drive.requestCount(DriveMode::Application) - requestsBefore;
        // The drive's request log is not needed here; keeping it would look like growth.
        m_drive.clearRequests();
        if (elapsedSince(clock) >= nextProgress) {
            // Counted from the due time, not from now, so delays do not add up: a line due at 60 s
            // but written at 66 s leaves the next one due at 120 s.
            nextProgress += kProgressEvery;
            progress << "minute " << elapsedSince(clock).count() / 60000 << ": exchanges "
                     << figures.exchanges << ", samples " << figures.samplesCharted << ", connects "
                     << figures.connects << ", VmRSS " << residentKiB() << " KiB" << std::endl;
        }
    }
    figures.elapsed = elapsedSince(clock);
    figures.residentEndKiB = residentKiB();
    return figures;
}

void SoakRun::runWindow(const FaultSchedule::Window& window, SoakFigures& figures)
{
    if (window.kind != FaultKind::Noise) {
        m_schedule.apply(window.kind, m_drive);
        runEventsFor(window.length, figures);
    } else {
        // Each pass sets up one fresh burst, and the last pass is shortened to fit: 450 ms gives
        // passes of 200, 200 and 50 ms.
        for (milliseconds left = window.length; left.count() > 0; left -= kNoiseBurstEvery) {
            m_schedule.apply(window.kind, m_drive);
            runEventsFor(std::min(left, kNoiseBurstEvery), figures);
        }
    }
    m_drive.clearFaults();
}

// connects counts attempts, the first connect and failed ones included. No events are run here
// between the click and the second check, so a connection not up when click() returns counts as
// failed; the next attempt follows the next window.
void SoakRun::reconnectIfNeeded(SoakFigures& figures)
{
    if (connectedShown()) {
        return;
    }
    ++figures.connects;
    m_dialog->button(layouts::main_dialog::kConnect)->click();
    collectFailures(figures);
    if (!connectedShown()) {
        ++figures.failedConnects;
    }
}

// Session and button caption must agree; "Trennen" (disconnect) is the caption expected while
// connected.
bool SoakRun::connectedShown() const
{
    return m_dialog->session().connected() &&
           m_dialog->button(layouts::main_dialog::kConnect)->text() == QStringLiteral("Trennen");
}

void SoakRun::runEventsFor(milliseconds length, SoakFigures& figures)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsedSince(elapsed) < length) {
        // Sleeps until the next event instead of polling, so the drive's thread gets the CPU.
        QEventLoop slice;
        QTimer::singleShot(kEventSliceMs, &slice, &QEventLoop::quit);
        slice.exec();
        // Counted after every slice because the trace index wraps: a whole lap of kCapacity
        // samples between two looks would go unnoticed.
        countSamples(figures);
        collectFailures(figures);
    }
}

void SoakRun::countSamples(SoakFigures& figures)
{
    const int newest = m_dialog->dataPage().currentTrace().newestIndex();
    if (newest != m_lastNewestSample && newest >= 0) {
        const int before = m_lastNewestSample < 0 ? -1 : m_lastNewestSample;
        // Adding kCapacity before the remainder handles the wrap: from index kCapacity - 1 to 1 is
        // 2 new samples. From the initial -1 to index 2 it is 3.
        figures.samplesCharted +=
            static_cast<std::uint64_t>((newest - before + CurrentTrace::kCapacity) % CurrentTrace::kCapacity);
        m_lastNewestSample = newest;
    }
}

// Dropping the prefix makes the bare message text the key, while other prompts keep their whole
// text. Clearing the lists counts each prompt once and keeps them from growing over a long run.
void SoakRun::collectFailures(SoakFigures& figures)
{
    for (const QString& seen : std::as_const(m_prompts.seen)) {
        const QString text = seen.startsWith(kMessagePrefix) ? seen.mid(kMessagePrefix.size()) : seen;
        ++figures.failures[text.toStdString()];
    }
    m_prompts.seen.clear();
    m_prompts.details.clear();
}

} // namespace zelvano::soak
