#include "service/BootloaderSearch.h"

#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "service/DriveConnection.h"
#include "service/UpdateTexts.h"
#include "service/WorkProgress.h"
#include "update/BootloaderLink.h"

#include <array>

namespace zelvano {
namespace {

// The drive's application gets this long to settle after the probe before it is told to restart.
constexpr int kProbeSettleMs = 200;
// A drive's application drops a partial frame after a pause of 100 ms.
constexpr int kPartialFrameSettleMs = 150;
// The first round as it always was, two more for a line that lost the restart request or the
// bootloader's answer. A drive whose application runs answers a probe within milliseconds, so later
// probes wait briefly; against a drive that never answers the rounds take no longer than five info
// requests after one probe did.
constexpr std::array<BootloaderSearch::Round, 3> kRounds{{{0, 2}, {300, 1}, {300, 1}}};
constexpr int kInfoRequests = [] {
    int requests = 0;
    for (const BootloaderSearch::Round& round : kRounds) {
        requests += round.infoRequests;
    }
    return requests;
}();

} // namespace

BootloaderSearch::End BootloaderSearch::run()
{
    End end;
    int asked = 0;
    const auto announce = [this, &asked](int) { m_progress.showSearchAttempt(++asked, kInfoRequests); };
    for (const Round& round : kRounds) {
        if (!restartIntoBootloader(round, end)) {
            return end;
        }
        end.result = m_bootloader.findBootloader(round.infoRequests, announce);
        if (end.result == LinkResult::Ok || end.result == LinkResult::LineLost || m_stopping()) {
            break;
        }
    }
    end.inBootloader = m_inBootloader;
    if (end.result == LinkResult::Ok) {
        end.how = End::How::Found;
    } else if (m_stopping()) {
        end.how = End::How::Stopped;
    } else {
        end.how = end.result == LinkResult::LineLost ? End::How::LineLost : End::How::NotFound;
    }
    return end;
}

// Neither exchange goes through checkReply: a drive that is already in its bootloader does not
// answer, and that is no failure here. The probe is asked again only for a reply that came spoilt.
bool BootloaderSearch::restartIntoBootloader(const Round& round, End& end)
{
    // The drive restarts between rounds: silence there is no lost reply of a drive that answered.
    m_exchange.newConnection();
    // The byte that abandoned the last info request reached a drive still in its application as the
    // start of a frame, which it drops only after a pause; a probe sent sooner would continue it.
    if (round.probeWaitMs != 0) {
        m_clock.sleepMs(kPartialFrameSettleMs);
    }
    ReplyFrame reply;
    const LinkResult probe = m_exchange.identify(reply, round.probeWaitMs);
    // Any whole frame is an answer, whatever its header says.
    const bool answered =
        probe == LinkResult::Ok || probe == LinkResult::StatusError || probe == LinkResult::NotTheDrive;
    if (round.probeWaitMs == 0 || answered) {
        m_clock.sleepMs(kProbeSettleMs);
    }
    end.inBootloader = m_inBootloader;
    if (m_stopping()) {
        end.how = End::How::Stopped;
        return false;
    }
    if (probe == LinkResult::LineLost) {
        end.how = End::How::LineLost;
        return false;
    }
    if (answered) {
        m_probedVersion = DriveExchange::identificationText(reply);
        const std::uint8_t restart = action::EnterBootloader;
        (void)m_exchange.sendFrame(command::Action, 1, &restart);
        (void)m_exchange.receiveFrame(reply);
        m_applicationAnswered = true;
    }
    m_bootloader.enterBootloader();
    if (!m_inBootloader) {
        m_connection.showUpdatePhase(text::kStatusBootloader);
    }
    m_inBootloader = true;
    end.inBootloader = true;
    if (m_stopping()) {
        end.how = End::How::Stopped;
        return false;
    }
    return true;
}

} // namespace zelvano
