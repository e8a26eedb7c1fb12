#include "ServiceSession.h"

#include "DriveLine.h"
#include "ServiceTexts.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "link/OperatingDataBlock.h"
#include "link/SerialPort.h"
#include "pages/model/OperatingDataHandOver.h"
#include "pages/model/SettingsView.h"
#include "service/DriveConnection.h"
#include "service/PortList.h"
#include "service/ServiceHost.h"

namespace zelvano {

namespace {

// A speed the drive reports as 0xFF shows as the first entry.
constexpr std::uint8_t kUnsetSpeed = 0xFF;

std::int8_t asSigned(std::uint8_t value)
{
    return static_cast<std::int8_t>(value);
}

} // namespace

// What the connect sequence reads from the drive before it shows any of it.
struct ServiceSession::DriveValues {
    std::uint8_t speed = 0;
    std::uint16_t ventilationDuration = 0;
    std::uint16_t currentLimit = 0;
    std::uint8_t signalFlags = 0;
    std::uint8_t tiltWidth = 0;
    std::uint8_t endPositionOpen = 0;
    std::uint8_t endPositionClosed = 0;
    std::uint32_t cycleCounter = 0;
    std::uint8_t lastError = 0;
    ReplyFrame operatingData;
};

ServiceSession::ServiceSession(const DriveLine& line, SettingsView& settings, OperatingDataView& data)
    : m_port(line.port), m_exchange(line.exchange), m_connection(line.connection), m_ports(line.ports),
      m_host(line.host), m_clock(line.clock), m_settings(settings), m_data(data)
{
}

bool ServiceSession::busy() const
{
    return m_connection.busy();
}

bool ServiceSession::connected() const
{
    return m_connection.connected();
}

LinkResult ServiceSession::checked(LinkResult result)
{
    return m_connection.checkReply(result);
}

// A port that does not open gets its box, and the exchange that follows ends in the time-out.
bool ServiceSession::openPort()
{
    if (m_ports.openSelectedPort() == PortOpenResult::Ok) {
        return true;
    }
    m_host.showFailure({FailureKind::PortError});
    return false;
}

void ServiceSession::onConnect()
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    (void)openPort();
    ReplyFrame reply;
    if (checked(m_exchange.identify(reply)) != LinkResult::Ok) {
        m_port.close();
        return;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_connection.identified();
    if (m_connection.connected()) {
        disconnect();
    } else {
        connectSequence();
    }
}

void ServiceSession::disconnect()
{
    (void)checked(m_exchange.endConnection());
    m_connection.drop(DriveConnection::Drop::ByTechnician);
}

void ServiceSession::onAction(std::uint8_t code)
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    (void)checked(m_exchange.action(code));
}

void ServiceSession::onVentilate()
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    (void)openPort();
    if (checked(m_exchange.action(action::Ventilate)) == LinkResult::Ok) {
        m_connection.showVentilation(true);
    }
}

void ServiceSession::onPositionReset()
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    resetAndReadEndPositions(action::PositionReset);
}

void ServiceSession::onMasterReset()
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    if (!m_host.askOkCancel(text::kMasterResetQuestion)) {
        return;
    }
    const auto exchanging = m_connection.exchangeGuard();
    resetAndReadEndPositions(action::MasterReset);
}

void ServiceSession::resetAndReadEndPositions(std::uint8_t code)
{
    // The reset's own result is not looked at: the reads that follow report any failure.
    (void)checked(m_exchange.action(code));
    std::uint8_t endOpen = 0;
    std::uint8_t endClosed = 0;
    if (checked(m_exchange.getParameter8(parameter::EndPositionOpen, endOpen)) != LinkResult::Ok) {
        return;
    }
    if (checked(m_exchange.getParameter8(parameter::EndPositionClosed, endClosed)) != LinkResult::Ok) {
        return;
    }
    m_data.setEndPositionOpen(asSigned(endOpen));
    m_data.setEndPositionClosed(asSigned(endClosed));
}

void ServiceSession::readConfiguration()
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    connectSequence();
}

void ServiceSession::connectSequence()
{
    if (!identifyWithRetries()) {
        return;
    }
    DriveValues values;
    if (!readDriveValues(values)) {
        return;
    }
    showDriveValues(values);
}

// A drive that is still starting up gets a new identify until it answers or the retry time is up; a
// line that floods has no drive starting up on it.
bool ServiceSession::identifyWithRetries()
{
    const std::int64_t start = m_clock.wholeSeconds();
    if (!openPort()) {
        return false;
    }
    ReplyFrame reply;
    LinkResult received = LinkResult::Timeout;
    do {
        (void)m_exchange.sendFrame(command::Identify, 0, nullptr);
        received = m_exchange.receiveFrame(reply);
    } while (received != LinkResult::Ok && received != LinkResult::Cancelled && !m_exchange.lineFloods() &&
             m_clock.wholeSeconds() - start < kIdentifyRetrySeconds);
    if (checked(DriveExchange::checkHeader(received, command::Identify, reply.replyCommand, reply.status)) !=
        LinkResult::Ok) {
        m_connection.drop(DriveConnection::Drop::IdentifyFailed);
        return false;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_connection.identified();
    return true;
}

// Stops at the first value that cannot be read; its box has been shown by then.
bool ServiceSession::readDriveValues(DriveValues& values)
{
    std::uint8_t unused = 0;
    return checked(m_exchange.getParameter8(parameter::Speed, values.speed)) == LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::ConnectCheck, unused)) == LinkResult::Ok &&
           checked(m_exchange.getParameter16(parameter::VentilationDuration, values.ventilationDuration)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter16(parameter::CurrentLimit, values.currentLimit)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::AcousticSignals, values.signalFlags)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::TiltWidth, values.tiltWidth)) == LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::EndPositionOpen, values.endPositionOpen)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::EndPositionClosed, values.endPositionClosed)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter24(parameter::CycleCounter, values.cycleCounter)) ==
               LinkResult::Ok &&
           checked(m_exchange.getParameter8(parameter::LastError, values.lastError)) == LinkResult::Ok &&
           checked(m_exchange.getOperatingData(values.operatingData)) == LinkResult::Ok;
}

void ServiceSession::showDriveValues(const DriveValues& values)
{
    m_connection.becomeConnected(decodeOperatingData(values.operatingData).ventilation != 0);
    m_settings.enableSettings(true);

    m_settings.setSpeed(values.speed == kUnsetSpeed ? 0 : values.speed);
    m_settings.setVentilationDuration(values.ventilationDuration);
    m_settings.setSignalFlags(values.signalFlags);
    m_settings.setTiltWidth(values.tiltWidth);
    m_data.setEndPositionOpen(asSigned(values.endPositionOpen));
    m_data.setEndPositionClosed(asSigned(values.endPositionClosed));
    m_data.setCurrentLimit(values.currentLimit);
    m_data.setCycleCounter(values.cycleCounter);
    m_data.setLastError(values.lastError);
}

bool ServiceSession::writeConfiguration()
{
    if (busy()) {
        return false;
    }
    const auto handler = m_connection.handlerGuard();
    {
        const auto exchanging = m_connection.exchangeGuard();
        const std::uint8_t speed = m_settings.getSpeed();
        if (checked(m_exchange.setParameter8(parameter::SetSpeed, speed)) != LinkResult::Ok) {
            return false;
        }
        const std::uint16_t duration = m_settings.getVentilationDuration();
        if (checked(m_exchange.setParameter16(parameter::SetVentilationDuration, duration)) !=
            LinkResult::Ok) {
            return false;
        }
        const std::uint8_t tilt = m_settings.getTiltWidth();
        // "Endlage Auf" shows the tilt value being written.
        m_data.setEndPositionOpen(asSigned(tilt));
        if (checked(m_exchange.setParameter8(parameter::SetTiltWidth, tilt)) != LinkResult::Ok) {
            return false;
        }
        const std::uint8_t flags = m_settings.getSignalFlags();
        if (checked(m_exchange.setParameter8(parameter::SetAcousticSignals, flags)) != LinkResult::Ok) {
            return false;
        }
    }
    m_host.showMessage(text::kConfigurationWritten);
    return true;
}

void ServiceSession::onVentilationPollTick(bool operatingDataPageExists)
{
    if (operatingDataPageExists || !m_connection.pollAllowed()) {
        return;
    }
    const auto exchanging = m_connection.exchangeGuard();
    ReplyFrame block;
    if (checked(m_exchange.getOperatingData(block)) == LinkResult::Ok) {
        m_connection.showVentilation(decodeOperatingData(block).ventilation != 0);
    }
}

LinkResult ServiceSession::onGetOperatingData()
{
    if (!m_connection.pollAllowed()) {
        return LinkResult::Rejected;
    }
    bool ventilating = false;
    {
        const auto exchanging = m_connection.exchangeGuard();
        ReplyFrame reply;
        const LinkResult result = checked(m_exchange.getOperatingData(reply));
        if (result != LinkResult::Ok) {
            return result;
        }
        m_slowPollRequested = false;
        ventilating = handOperatingDataToPage(decodeOperatingData(reply), m_data);
    }
    if (m_slowPollRequested) {
        m_slowPollRequested = false;
        (void)onGetSlowOperatingData();
    }
    m_connection.showVentilation(ventilating);
    return LinkResult::Ok;
}

LinkResult ServiceSession::onGetSlowOperatingData()
{
    if (!m_connection.pollAllowed()) {
        return LinkResult::Rejected;
    }
    const auto exchanging = m_connection.exchangeGuard();
    std::uint32_t cycles = 0;
    std::uint8_t lastError = 0;
    if (const LinkResult r = checked(m_exchange.getParameter24(parameter::CycleCounter, cycles));
        r != LinkResult::Ok) {
        return r;
    }
    if (const LinkResult r = checked(m_exchange.getParameter8(parameter::LastError, lastError));
        r != LinkResult::Ok) {
        return r;
    }
    m_data.setCycleCounter(cycles);
    m_data.setLastError(lastError);
    return LinkResult::Ok;
}

void ServiceSession::onAbout(const std::function<void()>& showAbout)
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    const bool wasConnected = m_connection.connected();
    m_connection.drop(DriveConnection::Drop::AboutBoxOpens);
    showAbout();
    if (!wasConnected) {
        return;
    }
    const auto exchanging = m_connection.exchangeGuard();
    connectSequence();
    // The button still reads "Trennen" from before the box; a press must connect again. Nothing
    // polls now, so the ventilation indicator would go stale.
    if (!m_connection.connected()) {
        m_connection.drop(DriveConnection::Drop::ReconnectFailed);
    }
}

void ServiceSession::runBusy(const std::function<void()>& work)
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    work();
}

void ServiceSession::shutdown()
{
    (void)m_exchange.sendFrame(command::EndConnection, 0, nullptr);
    m_port.close();
}

} // namespace zelvano
