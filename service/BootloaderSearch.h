#pragma once

#include "link/LinkResult.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zelvano {

class BootloaderLink;
class Clock;
class DriveConnection;
class DriveExchange;
class WorkProgress;

// The update's way into the drive's bootloader: the probe of the application, its restart request,
// the break and the info requests, in rounds, so that a line that lost the restart request or the
// bootloader's answer does not end the update.
class BootloaderSearch {
public:
    // How the search ended; the last info request's result when the bootloader was not found.
    struct End {
        enum class How : std::uint8_t { Found, NotFound, LineLost, Stopped };
        How how = How::NotFound;
        LinkResult result = LinkResult::Timeout;
        // Stopped after the drive was told to enter its bootloader: it must be started again.
        bool inBootloader = false;
    };

    // One round: the probe's wait for the application's reply (0: the reply time-out), then the info
    // requests after the break.
    struct Round {
        std::int64_t probeWaitMs;
        int infoRequests;
    };

    BootloaderSearch(DriveExchange& exchange, Clock& clock, BootloaderLink& bootloader,
                     WorkProgress& progress, DriveConnection& connection, std::function<bool()> stopping)
        : m_exchange(exchange), m_clock(clock), m_bootloader(bootloader), m_progress(progress),
          m_connection(connection), m_stopping(std::move(stopping))
    {
    }

    [[nodiscard]] End run();

    // Whether the drive's application answered a probe, and the software version it answered with.
    [[nodiscard]] bool applicationAnswered() const { return m_applicationAnswered; }
    [[nodiscard]] const std::string& probedVersion() const { return m_probedVersion; }

private:
    // Probes the application, restarts it if it answers and sends the break; an end when the search
    // must stop there.
    [[nodiscard]] bool restartIntoBootloader(const Round& round, End& end);

    DriveExchange& m_exchange;
    Clock& m_clock;
    BootloaderLink& m_bootloader;
    WorkProgress& m_progress;
    DriveConnection& m_connection;
    std::function<bool()> m_stopping;
    bool m_applicationAnswered = false;
    bool m_inBootloader = false;
    std::string m_probedVersion;
};

} // namespace zelvano
