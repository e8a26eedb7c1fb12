#pragma once

#include "support/DialogFixture.h"
#include "support/DriveFrames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelvano::test {

// Where in the dialog's work the fault strikes: the request k (counted from the start of the
// phase) whose reply is spoiled, and the reply the drive would have sent to it.
enum class Phase { ConnectIdentify, ConnectRead, WriteConfiguration, LivePolling };

struct PhaseInfo {
    Phase phase;
    const char* name;
    // The request of the phase that meets the fault, counted from 1.
    std::uint64_t request;
    std::uint8_t requestCommand;
    // Bytes the drive sends to the tool in the phase before that request's reply.
    std::uint64_t bytesBefore;
};

[[nodiscard]] const PhaseInfo& phaseInfo(Phase phase);

// The dialog at the start of a phase, the phase run with a fault armed, and the checks that every
// case shares: the boxes shown, the connection table's state afterwards, and that no request
// reached the drive while a box was open.
class FaultTest : public DialogTest {
protected:
    // Connects first where the phase needs a connection.
    void prepare(Phase phase);
    // The number the drive gives the phase's faulty request.
    [[nodiscard]] std::uint64_t faultyRequest(Phase phase) const;
    // Runs the phase until a box has been shown (polling) or the handler has returned.
    void runPhase(Phase phase);

    void expectDisconnected(const std::string& label) const;
    void expectConnected(const std::string& label) const;
    [[nodiscard]] QStringList messages() const;

    // Requests that reached the drive while any box was open.
    std::uint64_t requestsWhileBoxOpen = 0;
    // Whether a poll asked for while a box was open was let through.
    bool pollStartedWhileBoxOpen = false;
    // How long a box stays open and how long the dialog runs on after the phase. Longer than a
    // poll period by default, so a poller that ignored the box would be seen in every case.
    int boxOpenMs = 55;
    int afterPhaseMs = 100;

private:
    void watchBoxes();
    std::uint64_t m_requestsAtPhaseStart = 0;
};

} // namespace zelvano::test
