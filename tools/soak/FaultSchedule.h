#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace zelvano {
class DriveSimulator;
}

namespace zelvano::soak {

// The faults the soak switches on and off in the simulated drive.
enum class FaultKind { None, Silence, BadChecksum, StatusError, Overlong, Noise };

// A seeded random sequence of fault windows: each window picks a fault (or none) and a length, so a
// run can be repeated exactly from its seed.
class FaultSchedule {
public:
    explicit FaultSchedule(std::uint64_t seed) : m_random(seed) {}

    struct Window {
        FaultKind kind = FaultKind::None;
        std::chrono::milliseconds length{0};
    };
    [[nodiscard]] Window next();

    // Switches the window's fault on in the drive; noise is a fresh burst on every call.
    void apply(FaultKind kind, DriveSimulator& drive);
    [[nodiscard]] static std::string name(FaultKind kind);

private:
    std::mt19937_64 m_random;
};

} // namespace zelvano::soak
