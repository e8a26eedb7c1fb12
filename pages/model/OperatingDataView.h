#pragma once

#include "link/LinkResult.h"

#include <cstdint>

namespace zelvano {

// The operating-data page as the main dialog's handlers see it.
class OperatingDataView {
public:
    virtual ~OperatingDataView() = default;
    // Whether the page's window exists (its tab has been shown once).
    [[nodiscard]] virtual bool hasWindow() const = 0;
    // Gives the page the port; from then on its timer polls (see OperatingDataPoller).
    virtual void attachPort() = 0;
    virtual void setPosition(std::int8_t position) = 0;
    // State 35 asks the poller for a slow poll, then shows its name.
    virtual void setState(std::uint8_t state) = 0;
    virtual void setVentilating(std::uint8_t value) = 0;
    virtual void setEndPositionClosed(std::int8_t position) = 0;
    virtual void setEndPositionOpen(std::int8_t position) = 0;
    virtual void setCycleCounter(std::uint32_t count) = 0;
    virtual void setLastError(std::uint8_t code) = 0;
    virtual void addMotorCurrentSample(std::uint16_t milliamps) = 0;
    virtual void setCurrentLimit(std::uint16_t milliamps) = 0;
    // The connection ended: no value the drive reported is shown as current until the next poll
    // hands new ones over.
    virtual void showNoReading() {}
};

// The page's synchronous requests to the main dialog, sent from its timer. Each poll returns
// LinkResult::Rejected without any exchange while no poll may run, else the result of the exchange. A slow
// poll asked for while the page takes in a fast poll's values runs once that poll has returned, so
// no exchange starts inside another.
class OperatingDataPoller {
public:
    virtual ~OperatingDataPoller() = default;
    virtual LinkResult onGetOperatingData() = 0;
    virtual LinkResult onGetSlowOperatingData() = 0;
    virtual void requestSlowPoll() = 0;
};

} // namespace zelvano
