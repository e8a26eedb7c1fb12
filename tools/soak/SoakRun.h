#pragma once

#include "FaultSchedule.h"
#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "sim/DriveSimulator.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace zelvano::soak {

// What one soak run saw.
struct SoakFigures {
    std::uint64_t exchanges = 0;
    std::uint64_t samplesCharted = 0;
    std::uint64_t connects = 0;
    std::uint64_t failedConnects = 0;
    // Message boxes by their text.
    std::map<std::string, std::uint64_t> failures;
    // Fault windows by the fault's name.
    std::map<std::string, std::uint64_t> windows;
    std::uint64_t residentStartKiB = 0;
    std::uint64_t residentEndKiB = 0;
    std::chrono::milliseconds elapsed{0};
};

// The real main dialog, offscreen, with its operating-data page open, polling a simulated drive at
// the page's rate on the real clock while a seeded schedule switches faults on and off; after every
// fault window the faults are cleared and a lost connection is made again.
class SoakRun {
public:
    explicit SoakRun(std::uint64_t seed);
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // Starts the drive and opens the window; false with the reason if the drive cannot start.
    [[nodiscard]] bool start(std::string& error);
    // Runs for length, writing a progress line to progress every minute.
    [[nodiscard]] SoakFigures run(std::chrono::minutes length, std::ostream& progress);

private:
    void runEventsFor(std::chrono::milliseconds length, SoakFigures& figures);
    void runWindow(const FaultSchedule::Window& window, SoakFigures& figures);
    void reconnectIfNeeded(SoakFigures& figures);
    [[nodiscard]] bool connectedShown() const;
    void countSamples(SoakFigures& figures);
    void collectFailures(SoakFigures& figures);

    DriveSimulator m_drive;
    FaultSchedule m_schedule;
    ScriptedPrompts m_prompts;
    std::unique_ptr<PortDeviceSource> m_noDevices;
    std::unique_ptr<MainDialog> m_dialog;
    int m_lastNewestSample = -1;
};

} // namespace zelvano::soak
