#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The motor-current trace behind the chart: the last 100 accepted samples in a ring, the drive's
// current limit, and whether the chart runs or is frozen. Storing a sample allocates nothing.
class CurrentTrace {
public:
    static constexpr int kCapacity = 100;
    static constexpr std::uint16_t kHighestSample = 507; // 508 and 510 mA are the drive's error marks
    static constexpr std::uint16_t kNoLimitGiven = 0xFFFF;
    static constexpr std::uint16_t kDefaultLimit = 315;

    // Whether a sample would be taken: it is in range and the chart runs.
    [[nodiscard]] bool accepts(std::uint16_t milliamps) const
    {
        return milliamps <= kHighestSample && m_running;
    }
    // Shows a sample and stores it `times` times (0: shown only) unless it is out of range or the
    // chart is frozen; returns whether it took the sample.
    [[nodiscard]] bool addSample(std::uint16_t milliamps, int times = 1);
    // Takes a new limit unless the chart is frozen; returns whether it did.
    [[nodiscard]] bool setLimit(std::uint16_t milliamps);
    // Freezes a running chart or lets a frozen one run on; returns whether it runs now.
    bool toggleRunning();

    [[nodiscard]] int sampleCount() const;
    // The stored samples in the order they arrived: index 0 is the oldest.
    [[nodiscard]] std::uint16_t chronologicalSample(int index) const;
    // Fewer than two samples stored: the chart shows nothing but its black field.
    [[nodiscard]] bool isEmpty() const { return m_newest <= 0 && m_oldest == 0; }

    [[nodiscard]] int newestIndex() const { return m_newest; }
    [[nodiscard]] int oldestIndex() const { return m_oldest; }
    [[nodiscard]] std::uint16_t limit() const { return m_limit; }
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] std::uint32_t shownCurrent() const { return m_shownCurrent; }
    [[nodiscard]] std::uint32_t shownLimit() const { return m_shownLimit; }

private:
    void store(std::uint16_t milliamps);

    std::array<std::uint16_t, kCapacity> m_ring{};
    // -1 while empty; the ring slot of the last stored sample.
    int m_newest = -1;
    // 0 until the ring has been filled once; then the slot of the oldest sample.
    int m_oldest = 0;
    std::uint16_t m_limit = kDefaultLimit;
    bool m_running = true;
    std::uint32_t m_shownCurrent = 0;
    std::uint32_t m_shownLimit = 0;
};

} // namespace zelvano
