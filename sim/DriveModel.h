#pragma once

#include "sim/ApplicationFrames.h"
#include "sim/ApplicationResponder.h"
#include "sim/BootloaderFrames.h"
#include "sim/BootloaderResponder.h"
#include "sim/DriveMemory.h"
#include "sim/DriveSimulator.h"
#include "sim/DriveState.h"
#include "sim/FaultSwitches.h"
#include "sim/WireModel.h"

#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace zelvano::sim {

// The simulated drive without threads or devices: bytes from the tool go in, bytes for the tool come
// out, both stamped with the time they pass. Numbers and logs the requests and applies the faults
// aimed at request numbers and at the line.
class DriveModel {
public:
    // Older entries of the request log are dropped beyond this, so a long run stays bounded.
    static constexpr std::size_t kMaxLoggedRequests = 100000;

    DriveModel(const DriveSimulatorOptions& options, SimTime now);

    void receive(std::span<const std::uint8_t> bytes, SimTime now);
    // Handles what has arrived by now and appends to toTool what reaches the tool by now.
    void advance(SimTime now, std::vector<std::uint8_t>& toTool);
    // When advance() next has something to do; nullopt when only new input can change anything.
    [[nodiscard]] std::optional<SimTime> nextChange() const;
    // The line has been cut by a fault: nothing more is sent.
    [[nodiscard]] bool lineCut() const { return m_lineCut; }
    // After a hang-up: a fresh line, nothing in flight.
    void reconnect();

    [[nodiscard]] DriveMode mode() const { return m_mode; }
    void switchMode(DriveMode mode, SimTime now);
    [[nodiscard]] std::uint64_t requestCount(DriveMode mode) const;
    [[nodiscard]] std::vector<SimulatedRequest> requests() const { return {m_log.begin(), m_log.end()}; }
    void clearRequests() { m_log.clear(); }
    [[nodiscard]] WireCounts wireCounts() const;
    void setBitErrors(double rate, std::uint64_t seed) { m_wire.setBitErrors(rate, seed); }
    // What setting a switch of ZELVANO_SIM_FAULT_SWITCHES does beyond keeping its value in faults;
    // each says whether the line must be looked at at once.
    bool asSet(SimTime /*now*/) { return false; }
    bool holdIdentifyFromNow(SimTime now);
    bool cutLineAfterSet(SimTime now);

    DriveState drive;
    DriveMemory memory;
    FaultSwitches faults;

private:
    void handleByte(std::uint8_t byte, SimTime now);
    void handleRequest(const SimulatedRequest& request, SimTime now);
    void send(std::span<const std::uint8_t> bytes, SimTime notBefore);
    void log(const SimulatedRequest& request, std::uint64_t number);
    [[nodiscard]] bool silenced(DriveMode mode) const;
    [[nodiscard]] RequestFaults& requestFaults(DriveMode mode);

    bool m_verbose;
    BootTimings m_timings;
    WireModel m_wire;
    ApplicationFrameParser m_applicationParser;
    BootloaderFrameParser m_bootloaderParser;
    ApplicationResponder m_application;
    BootloaderResponder m_bootloader;
    DriveMode m_mode;
    SimTime m_busyUntil{};
    std::uint64_t m_applicationRequests = 0;
    std::uint64_t m_bootloaderRequests = 0;
    std::deque<SimulatedRequest> m_log;
    WireCounts m_counts;
    bool m_lineCut = false;
};

} // namespace zelvano::sim
