#pragma once

#include "sim/DriveModel.h"
#include "sim/DriveSimulator.h"
#include "sim/PseudoTerminal.h"

#include <array>
#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zelvano {

// The simulator's insides: the drive, its terminal and the serving thread. Everything but the
// atomics is guarded by mutex.
class DriveSimulator::Impl {
public:
    explicit Impl(const DriveSimulatorOptions& options);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void serve();
    // Makes the serving thread look at its flags now.
    void wake() const;

    mutable std::mutex mutex;
    sim::DriveModel model;
    sim::PseudoTerminal terminal;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    std::array<int, 2> wakePipe{-1, -1};
    std::vector<std::uint8_t> pendingWrite;
    // When the line was cut; the terminal closes once the tool has read what was sent before.
    std::optional<sim::SimTime> cutSince;

private:
    // One round under the lock: take input, let the drive work, pass output on. False once the line is cut.
    bool serveOnce(timespec& wait);
    // True once the terminal is closed after a cut.
    bool finishCut(sim::SimTime now, timespec& wait);
    void drainWakePipe() const;
};

} // namespace zelvano
