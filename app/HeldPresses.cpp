#include "HeldPresses.h"

#include "service/ServiceSession.h"

#include <utility>

namespace zelvano {
namespace {

// How often held presses look for an idle session when no poll brings them out.
constexpr int kRetryMs = 10;

} // namespace

HeldPresses::HeldPresses(ServiceSession& session) : m_session(session)
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { carryOut(); });
}

void HeldPresses::press(std::function<void()> handler)
{
    m_held.push_back(std::move(handler));
    carryOut();
    if (!m_held.empty()) {
        m_retry.start();
    }
}

void HeldPresses::carryOut()
{
    // A press carried out here may wait in a dialog whose loop brings the timer back.
    if (m_carryingOut) {
        return;
    }
    m_carryingOut = true;
    while (!m_held.empty() && !m_session.busy()) {
        const std::function<void()> handler = std::move(m_held.front());
        m_held.pop_front();
        handler();
    }
    m_carryingOut = false;
    if (m_held.empty()) {
        m_retry.stop();
    }
}

LinkResult HeldPresses::onGetOperatingData()
{
    const LinkResult result = m_session.onGetOperatingData();
    carryOut();
    return result;
}

LinkResult HeldPresses::onGetSlowOperatingData()
{
    const LinkResult result = m_session.onGetSlowOperatingData();
    carryOut();
    return result;
}

void HeldPresses::requestSlowPoll()
{
    m_session.requestSlowPoll();
}

} // namespace zelvano
