/*
 * Runs the closing steps of a firmware update: showing a failure's box, hiding the progress bar
 * and telling the connection that the update is over. phaseFailed and notTransferred hand a lost
 * line to onLostLine, so that nothing is sent to a port that has gone. The paths meet in finish,
 * except a plain failure in inBootloader, which hides the bar itself and raises no UpdateEnds
 * event.
 */
#include "service/UpdateEnds.h"

#include "link/Cancellation.h"
#include "link/SerialPort.h"
#include "service/DriveConnection.h"
#include "service/UpdateTexts.h"
#include "service/WorkProgress.h"
#include "update/BootloaderLink.h"

#include <string>

namespace zelvano {

// Without a ChainCancel the answer is no, which also covers the unchecked use of m_cancel in
// onLostLine.
bool UpdateEnds::stopping()
{
    return m_cancel != nullptr && m_cancel->stopNow();
}

Outcome UpdateEnds::phaseFailed(FailureKind phase, LinkResult cause)
{
    if (cause == LinkResult::LineLost) {
        return onLostLine(phase);
    }
    return inBootloader({phase, text::kStaysInBootloader, 0, cause});
}

Outcome UpdateEnds::inBootloader(const Failure& failure)
{
    if (stopping()) {
        return leaveBootloader();
    }
    m_connection.showFailure(failure);
    m_progress.showProgress(false);
    m_connection.holdConnectButton(false);
    return failure;
}

Outcome UpdateEnds::notTransferred(LinkResult cause, const char* what)
{
    if (cause == LinkResult::LineLost) {
        return onLostLine(FailureKind::NotTransferred);
    }
    const Failure failure{FailureKind::NotTransferred, std::string(what) + "\n" + text::kStaysInBootloader, 0,
                          cause};
    m_connection.showFailure(failure);
    return finish(failure);
}

Outcome UpdateEnds::onLostLine(FailureKind phase)
{
    if (stopping()) {
        m_cancel->setWindingDown(true);
        return finish(Outcome::interrupted());
    }
    const Failure failure = lineLostDuring(phase, m_port.lastError());
    m_connection.showFailure(failure);
    m_connection.holdConnectButton(false);
    return finish(failure);
}

// Call it only after stopping() returned true, since m_cancel is used here without a null check.
Outcome UpdateEnds::leaveBootloader()
{
    m_cancel->setWindingDown(true);
    m_bootloader.startApplication();
    return finish(Outcome::interrupted());
}

Outcome UpdateEnds::finish(Outcome outcome)
{
    m_progress.showProgress(false);
    m_connection.take(DriveConnection::Event::UpdateEnds);
    return outcome;
}

} // namespace zelvano
