#pragma once

#include <atomic>
#include <functional>

namespace zelvano {

// A request to stop, made once for the whole process (a signal) and looked at by every chain of
// exchanges, however many drives are served at the same time. The first reason stays.
class CancelToken {
public:
    // One lock-free store: safe from a signal handler.
    void cancel(int reason) noexcept
    {
        int none = 0;
        (void)m_reason.compare_exchange_strong(none, reason);
    }
    [[nodiscard]] bool cancelled() const noexcept { return reason() != 0; }
    // What cancel was given first; 0 while nothing asked to stop.
    [[nodiscard]] int reason() const noexcept { return m_reason.load(); }

private:
    std::atomic<int> m_reason{0};
    static_assert(std::atomic<int>::is_always_lock_free);
};

// One chain's view of the token. The chain stops at its next wait once the token is cancelled,
// except while it does work that must not be cut off half way (a drive whose flash is being
// erased and rewritten): then the request is refused, and onRefused runs once so the user learns
// why nothing stops. While the chain winds down after a stop (puts a drive back into its
// application) it is not stopped again. Without a token nothing ever stops, as in the window.
class ChainCancel {
public:
    ChainCancel() = default;
    explicit ChainCancel(const CancelToken* token, std::function<void()> onRefused = {})
        : m_token(token), m_onRefused(std::move(onRefused))
    {
    }

    // Whether the chain must stop now.
    [[nodiscard]] bool stopNow()
    {
        if (m_token == nullptr || !m_token->cancelled()) {
            return false;
        }
        if (m_windingDown) {
            return false;
        }
        if (!m_uninterruptible) {
            return true;
        }
        if (!m_refusalShown && m_onRefused) {
            m_refusalShown = true;
            m_onRefused();
        }
        return false;
    }
    // Whether a stop was asked for, refused or not.
    [[nodiscard]] bool requested() const { return m_token != nullptr && m_token->cancelled(); }
    void setUninterruptible(bool on) { m_uninterruptible = on; }
    [[nodiscard]] bool uninterruptible() const { return m_uninterruptible; }
    void setWindingDown(bool on) { m_windingDown = on; }

    // Sets the chain back to stoppable when it leaves the scope of work it guarded.
    class PhaseReset {
    public:
        explicit PhaseReset(ChainCancel* cancel) : m_cancel(cancel) {}
        ~PhaseReset()
        {
            if (m_cancel != nullptr) {
                m_cancel->setUninterruptible(false);
                m_cancel->setWindingDown(false);
            }
        }
        PhaseReset(const PhaseReset&) = delete;
        PhaseReset& operator=(const PhaseReset&) = delete;

    private:
        ChainCancel* m_cancel;
    };

private:
    const CancelToken* m_token = nullptr;
    std::function<void()> m_onRefused;
    bool m_uninterruptible = false;
    bool m_windingDown = false;
    bool m_refusalShown = false;
};

} // namespace zelvano
