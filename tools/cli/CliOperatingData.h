#pragma once

#include "pages/model/CurrentTrace.h"
#include "pages/model/OperatingDataView.h"

#include <cstdint>

namespace zelvano::cli {

// The operating-data values as the page would show them, kept for printing.
struct OperatingValues {
    std::uint8_t state = 0;
    std::int8_t position = 0;
    std::int8_t endPositionClosed = 0;
    std::int8_t endPositionOpen = 0;
    bool ventilating = false;
    std::uint32_t cycleCounter = 0;
    std::uint8_t lastError = 0;
};

// The operating-data page without a window: it keeps what the core hands it and, like the page,
// asks for the slow values when the drive reports state 35.
class CliOperatingData final : public OperatingDataView {
public:
    void setPoller(OperatingDataPoller* poller) { m_poller = poller; }

    [[nodiscard]] bool hasWindow() const override { return true; }
    void attachPort() override { m_attached = true; }
    void setPosition(std::int8_t position) override { m_values.position = position; }
    void setState(std::uint8_t state) override;
    void setVentilating(std::uint8_t value) override { m_values.ventilating = value != 0; }
    void setEndPositionClosed(std::int8_t position) override { m_values.endPositionClosed = position; }
    void setEndPositionOpen(std::int8_t position) override { m_values.endPositionOpen = position; }
    void setCycleCounter(std::uint32_t count) override;
    void setLastError(std::uint8_t code) override;
    void addMotorCurrentSample(std::uint16_t milliamps) override { (void)m_trace.addSample(milliamps); }
    void setCurrentLimit(std::uint16_t milliamps) override { (void)m_trace.setLimit(milliamps); }

    [[nodiscard]] bool portAttached() const { return m_attached; }
    [[nodiscard]] const OperatingValues& values() const { return m_values; }
    // The motor current and limit as the page's two fields show them, in mA.
    [[nodiscard]] std::uint32_t shownCurrent() const { return m_trace.shownCurrent(); }
    [[nodiscard]] std::uint32_t currentLimit() const { return m_trace.limit(); }

private:
    OperatingDataPoller* m_poller = nullptr;
    OperatingValues m_values;
    CurrentTrace m_trace;
    bool m_attached = false;
};

} // namespace zelvano::cli
