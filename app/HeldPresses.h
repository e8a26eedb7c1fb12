#pragma once

#include "pages/model/OperatingDataView.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace zelvano {

class ServiceSession;

// The window's presses that arrive while an exchange or a handler runs. Mouse and keys wait in
// Qt's queue until the window's own loop runs again; a press through the accessibility bus (or any
// message that clicks a button) reaches the button at once, inside the running exchange's wait.
// Such a press is held here and carried out once the session is idle, in the order pressed: never
// a second exchange inside a running one, and none lost.
//
// It also stands between the operating-data page and the session: a held press goes out right
// after the poll's exchange, before the next poll, so a "Stop" waits one frame at most.
class HeldPresses final : public QObject, public OperatingDataPoller {
public:
    explicit HeldPresses(ServiceSession& session);

    // Runs handler now when the session is idle, else holds it.
    void press(std::function<void()> handler);
    // Carries out the held presses while the session is idle.
    void carryOut();

    [[nodiscard]] std::size_t held() const { return m_held.size(); }

    LinkResult onGetOperatingData() override;
    LinkResult onGetSlowOperatingData() override;
    void requestSlowPoll() override;

private:
    ServiceSession& m_session;
    std::deque<std::function<void()>> m_held;
    // Looks again while presses are held, for an exchange that ends with no poll after it.
    QTimer m_retry;
    bool m_carryingOut = false;
};

} // namespace zelvano
