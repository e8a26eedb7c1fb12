#pragma once

#include "sim/DriveSimulator.h"
#include "sim/SimTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelvano::sim {

// The running drive's configuration, operating values and a small motion model: open and close move
// the sash between the learned end positions over real time with a rippling motor current, a
// ventilation tilts the sash and closes it again, every finished closing counts a cycle.
class DriveState {
public:
    static constexpr std::uint8_t kFirstParameter = 0x14;
    static constexpr std::uint8_t kLastParameter = 0x20;
    static constexpr std::uint8_t kOperatingDataBlock = 0x1F;
    static constexpr std::uint8_t kSettingOffset = 0x14;
    static constexpr std::size_t kOperatingDataBytes = 9;

    DriveState(const DriveSimulatorOptions& options, SimTime now);

    // Bytes of a readable parameter's value; nullopt for numbers the drive does not report.
    [[nodiscard]] static std::optional<std::size_t> parameterWidth(std::uint8_t number);
    [[nodiscard]] std::uint32_t parameter(std::uint8_t number, SimTime now);
    void setParameter(std::uint8_t number, std::uint32_t value);
    // SetParameter 0x28-0x2B: false for other numbers or a value of the wrong size.
    [[nodiscard]] bool storeSetting(std::uint8_t number, std::span<const std::uint8_t> value);

    // Carries out an action code ('2'...'9'); false for codes the drive does not know.
    [[nodiscard]] bool act(std::uint8_t code, SimTime now);
    [[nodiscard]] std::array<std::uint8_t, kOperatingDataBytes> operatingData(SimTime now);
    // The application starts afresh (after the bootloader): at rest where the sash stands.
    void restart(SimTime now);

    std::string version;

private:
    enum class Ventilation { Off, Opening, Holding };
    struct Motion {
        int from;
        int to;
        SimTime start;
        SimClock::duration duration;
    };
    using ActionHandler = void (DriveState::*)(SimTime);
    struct ActionEntry {
        std::uint8_t code;
        ActionHandler handler;
    };

    void open(SimTime now);
    void close(SimTime now);
    void stop(SimTime now);
    void ventilate(SimTime now);
    void relearn(SimTime now);
    void masterReset(SimTime now);
    void reset(SimTime now);

    void settle(SimTime now);
    void moveTo(int target, SimTime now);
    void finishMotion();
    [[nodiscard]] int endClosed() const;
    [[nodiscard]] int endOpen() const;
    [[nodiscard]] std::uint8_t stateCode() const;
    [[nodiscard]] std::uint8_t currentSteps(SimTime now) const;
    std::uint32_t& value(std::uint8_t number) { return m_values[number - kFirstParameter]; }
    [[nodiscard]] std::uint32_t valueOf(std::uint8_t number) const
    {
        return m_values[number - kFirstParameter];
    }

    static const std::array<ActionEntry, 8> kActions;

    std::chrono::milliseconds m_travelTime;
    std::chrono::milliseconds m_ventilationTime;
    std::array<std::uint32_t, kLastParameter - kFirstParameter + 1> m_values{};
    int m_position = 0;
    std::optional<Motion> m_motion;
    Ventilation m_ventilation = Ventilation::Off;
    SimTime m_ventilationEnd{};
};

} // namespace zelvano::sim
