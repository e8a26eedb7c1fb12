#include "DriveConnection.h"

#include "link/DriveExchange.h"
#include "link/SerialPort.h"
#include "service/ConnectionView.h"
#include "service/DriveTexts.h"
#include "service/Notices.h"
#include "service/ServiceTexts.h"

#include <array>
#include <span>

namespace zelvano {

DriveConnection::DriveConnection(SerialPort& port, const DriveExchange& exchange, ConnectionView& look,
                                 Notices& notices)
    : m_port(port), m_exchange(exchange), m_look(look), m_notices(notices)
{
}

void DriveConnection::becomeConnected(bool ventilating)
{
    m_look.showVentilation(ventilating);
    m_connected = true;
    m_look.setConnectCaption(text::kDisconnect);
    m_look.enableDriveControls(true);
}

void DriveConnection::identified()
{
    m_look.setStatusText(text::kConnected);
}

void DriveConnection::drop(Drop cause)
{
    using enum Step;
    // The order within each way is the one the window has always shown. The flag goes first, so no
    // poll starts from inside a step; a failed identify leaves it to the exchange's own check.
    static constexpr std::array kByTechnician{ClearFlag, ClosePort, Controls, Caption, Status, Ventilation};
    static constexpr std::array kLineLost{ClearFlag, ClosePort, Caption, Controls, Status, Ventilation};
    static constexpr std::array kNotTheDrive{ClearFlag, Controls, ClosePort, Caption, Status, Ventilation};
    static constexpr std::array kUpdateStarts{ClearFlag, Caption, Controls, Ventilation};
    static constexpr std::array kUpdateEnds{ClearFlag, Status, ClosePort, Caption, EnableConnect};
    static constexpr std::array kAboutBoxOpens{ClearFlag, Controls, ClosePort};
    static constexpr std::array kReconnectFailed{ClearFlag, Caption, Ventilation};
    static constexpr std::array kIdentifyFailed{Caption, ClosePort};
    static constexpr std::array kCancelled{ClearFlag};
    std::span<const Step> steps;
    switch (cause) {
    case Drop::ByTechnician:
        steps = kByTechnician;
        break;
    case Drop::LineLost:
        steps = kLineLost;
        break;
    case Drop::NotTheDrive:
        steps = kNotTheDrive;
        break;
    case Drop::UpdateStarts:
        steps = kUpdateStarts;
        break;
    case Drop::UpdateEnds:
        steps = kUpdateEnds;
        break;
    case Drop::AboutBoxOpens:
        steps = kAboutBoxOpens;
        break;
    case Drop::ReconnectFailed:
        steps = kReconnectFailed;
        break;
    case Drop::IdentifyFailed:
        steps = kIdentifyFailed;
        break;
    case Drop::Cancelled:
        steps = kCancelled;
        break;
    }
    for (const Step step : steps) {
        take(step);
    }
}

void DriveConnection::take(Step step)
{
    switch (step) {
    case Step::ClearFlag:
        m_connected = false;
        return;
    case Step::ClosePort:
        m_port.close();
        return;
    case Step::Caption:
        m_look.setConnectCaption(text::kConnect);
        return;
    case Step::Controls:
        m_look.enableDriveControls(false);
        return;
    case Step::Status:
        m_look.setStatusText(text::kDisconnected);
        return;
    case Step::Ventilation:
        m_look.showVentilation(false);
        return;
    case Step::EnableConnect:
        m_look.setConnectEnabled(true);
        return;
    }
}

void DriveConnection::showVentilation(bool on)
{
    m_look.showVentilation(on);
}

void DriveConnection::showUpdatePhase(const std::string& status)
{
    m_look.setStatusText(status);
}

void DriveConnection::holdConnectButton(bool held)
{
    m_look.setConnectEnabled(!held);
}

LinkResult DriveConnection::checkReply(LinkResult result, const std::string& detail)
{
    switch (result) {
    case LinkResult::Timeout:
        drop(Drop::LineLost);
        m_notices.showFailure({FailureKind::Timeout, detail});
        return result;
    case LinkResult::NotTheDrive:
        drop(Drop::NotTheDrive);
        m_notices.showFailure({FailureKind::NotTheDrive, detail});
        return LinkResult::Rejected;
    case LinkResult::StatusError:
        showFailure({FailureKind::StatusError, detail, m_exchange.lastStatus()});
        return LinkResult::Rejected;
    case LinkResult::ChecksumError:
        showFailure({FailureKind::ChecksumError, detail});
        return result;
    case LinkResult::Overflow:
        showFailure({FailureKind::Overflow, detail});
        return result;
    case LinkResult::Cancelled:
        drop(Drop::Cancelled);
        return result;
    default:
        return result;
    }
}

void DriveConnection::showFailure(const Failure& failure)
{
    const bool wasConnected = m_connected;
    m_connected = false;
    m_notices.showFailure(failure);
    m_connected = wasConnected;
}

} // namespace zelvano
