#include "ServiceSession.h"

#include "DriveLine.h"
#include "ServiceTexts.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "link/OperatingDataBlock.h"
#include "link/PortList.h"
#include "link/SerialPort.h"
#include "link/ServiceHost.h"
#include "pages/model/OperatingDataHandOver.h"
#include "pages/model/SettingsView.h"

namespace zelvano {

class ServiceSession::BusyScope {
public:
    explicit BusyScope(ServiceSession& session) : m_session(session) { ++m_session.m_busyDepth; }
    ~BusyScope() { --m_session.m_busyDepth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ServiceSession& m_session;
};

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
    : m_port(line.port), m_exchange(line.exchange), m_ports(line.ports), m_host(line.host),
      m_clock(line.clock), m_settings(settings), m_data(data)
{
}

bool ServiceSession::connected() const
{
    return m_exchange.connected();
}

void ServiceSession::onConnect()
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    if (m_ports.openSelectedPort() != PortOpenOk) {
        m_host.showMessage(text::kPortError);
    }
    ReplyFrame reply;
    if (m_exchange.identify(reply) != FrameOk) {
        m_port.close();
        return;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_host.setStatusText(text::kConnected);
    if (m_exchange.connected()) {
        disconnect();
    } else {
        connectSequence();
    }
}

void ServiceSession::disconnect()
{
    (void)m_exchange.endConnection();
    m_port.close();
    m_exchange.setConnected(false);
    enableDriveControls(false);
    m_host.setConnectCaption(text::kConnect);
    m_host.setStatusText(text::kDisconnected);
    m_host.showVentilation(false);
}

void ServiceSession::onAction(std::uint8_t code)
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    (void)m_exchange.action(code);
}

void ServiceSession::onVentilate()
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    if (m_ports.openSelectedPort() != PortOpenOk) {
        m_host.showMessage(text::kPortError);
    }
    if (m_exchange.action(action::Ventilate) == FrameOk) {
        m_host.showVentilation(true);
    }
}

void ServiceSession::onPositionReset()
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    resetAndReadEndPositions(action::PositionReset);
}

void ServiceSession::onMasterReset()
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    if (!m_host.askOkCancel(text::kMasterResetQuestion)) {
        return;
    }
    resetAndReadEndPositions(action::MasterReset);
}

void ServiceSession::resetAndReadEndPositions(std::uint8_t code)
{
    // The reset's own result is not looked at: the reads that follow report any failure.
    (void)m_exchange.action(code);
    std::uint8_t endOpen = 0;
    std::uint8_t endClosed = 0;
    if (m_exchange.getParameter8(parameter::EndPositionOpen, endOpen) != FrameOk) {
        return;
    }
    if (m_exchange.getParameter8(parameter::EndPositionClosed, endClosed) != FrameOk) {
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
    BusyScope busy(*this);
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

// A drive that is still starting up gets a new identify until it answers or the retry time is up.
bool ServiceSession::identifyWithRetries()
{
    const std::int64_t start = m_clock.wholeSeconds();
    if (m_ports.openSelectedPort() != PortOpenOk) {
        m_host.showMessage(text::kPortError);
        return false;
    }
    ReplyFrame reply;
    FrameResult received = FrameTimeout;
    do {
        (void)m_exchange.sendFrame(command::Identify, 0, nullptr);
        received = m_exchange.receiveFrame(reply);
    } while (received != FrameOk && received != FrameCancelled &&
             m_clock.wholeSeconds() - start < kIdentifyRetrySeconds);
    if (m_exchange.checkReply(received, command::Identify, reply.replyCommand, reply.status) != FrameOk) {
        m_host.setConnectCaption(text::kConnect);
        m_port.close();
        return false;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_host.setStatusText(text::kConnected);
    return true;
}

// Stops at the first value that cannot be read; its box has been shown by then.
bool ServiceSession::readDriveValues(DriveValues& values)
{
    std::uint8_t unused = 0;
    return m_exchange.getParameter8(parameter::Speed, values.speed) == FrameOk &&
           m_exchange.getParameter8(parameter::ConnectCheck, unused) == FrameOk &&
           m_exchange.getParameter16(parameter::VentilationDuration, values.ventilationDuration) == FrameOk &&
           m_exchange.getParameter16(parameter::CurrentLimit, values.currentLimit) == FrameOk &&
           m_exchange.getParameter8(parameter::AcousticSignals, values.signalFlags) == FrameOk &&
           m_exchange.getParameter8(parameter::TiltWidth, values.tiltWidth) == FrameOk &&
           m_exchange.getParameter8(parameter::EndPositionOpen, values.endPositionOpen) == FrameOk &&
           m_exchange.getParameter8(parameter::EndPositionClosed, values.endPositionClosed) == FrameOk &&
           m_exchange.getParameter24(parameter::CycleCounter, values.cycleCounter) == FrameOk &&
           m_exchange.getParameter8(parameter::LastError, values.lastError) == FrameOk &&
           m_exchange.getOperatingData(values.operatingData) == FrameOk;
}

void ServiceSession::showDriveValues(const DriveValues& values)
{
    m_host.showVentilation(decodeOperatingData(values.operatingData).ventilation != 0);
    m_exchange.setConnected(true);
    m_host.setConnectCaption(text::kDisconnect);
    enableDriveControls(true);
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

void ServiceSession::writeConfiguration()
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    const std::uint8_t speed = m_settings.getSpeed();
    if (m_exchange.setParameter8(parameter::SetSpeed, speed) != FrameOk) {
        return;
    }
    const std::uint16_t duration = m_settings.getVentilationDuration();
    if (m_exchange.setParameter16(parameter::SetVentilationDuration, duration) != FrameOk) {
        return;
    }
    const std::uint8_t tilt = m_settings.getTiltWidth();
    // "Endlage Auf" shows the tilt value being written.
    m_data.setEndPositionOpen(asSigned(tilt));
    if (m_exchange.setParameter8(parameter::SetTiltWidth, tilt) != FrameOk) {
        return;
    }
    const std::uint8_t flags = m_settings.getSignalFlags();
    if (m_exchange.setParameter8(parameter::SetAcousticSignals, flags) != FrameOk) {
        return;
    }
    m_host.showMessage(text::kConfigurationWritten);
}

void ServiceSession::onVentilationPollTick(bool operatingDataPageExists)
{
    if (busy() || operatingDataPageExists || !m_exchange.connected()) {
        return;
    }
    BusyScope scope(*this);
    ReplyFrame block;
    if (m_exchange.getOperatingData(block) == FrameOk) {
        m_host.showVentilation(decodeOperatingData(block).ventilation != 0);
    }
}

FrameResult ServiceSession::onGetOperatingData()
{
    if (busy() || !m_exchange.connected()) {
        return FrameRejected;
    }
    BusyScope scope(*this);
    ReplyFrame reply;
    const FrameResult result = m_exchange.getOperatingData(reply);
    if (result != FrameOk) {
        return result;
    }
    m_fastPollRunning = true;
    const bool ventilating = handOperatingDataToPage(decodeOperatingData(reply), m_data);
    m_fastPollRunning = false;
    m_host.showVentilation(ventilating);
    return result;
}

FrameResult ServiceSession::onGetSlowOperatingData()
{
    // The slow poll also runs nested inside the fast poll, when the drive reports state 35.
    if ((busy() && !m_fastPollRunning) || !m_exchange.connected()) {
        return FrameRejected;
    }
    BusyScope scope(*this);
    std::uint32_t cycles = 0;
    std::uint8_t lastError = 0;
    if (const FrameResult r = m_exchange.getParameter24(parameter::CycleCounter, cycles); r != FrameOk) {
        return r;
    }
    if (const FrameResult r = m_exchange.getParameter8(parameter::LastError, lastError); r != FrameOk) {
        return r;
    }
    m_data.setCycleCounter(cycles);
    m_data.setLastError(lastError);
    return FrameOk;
}

void ServiceSession::onAbout(const std::function<void()>& showAbout)
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    const bool wasConnected = m_exchange.connected();
    m_exchange.setConnected(false);
    enableDriveControls(false);
    m_port.close();
    showAbout();
    if (!wasConnected) {
        return;
    }
    connectSequence();
    // The button still reads "Trennen" from before the box; a press must connect again. Nothing
    // polls now, so the ventilation indicator would go stale.
    if (!m_exchange.connected()) {
        m_host.setConnectCaption(text::kConnect);
        m_host.showVentilation(false);
    }
}

void ServiceSession::runBusy(const std::function<void()>& work)
{
    if (busy()) {
        return;
    }
    BusyScope busy(*this);
    work();
}

void ServiceSession::shutdown()
{
    (void)m_exchange.sendFrame(command::EndConnection, 0, nullptr);
    m_port.close();
}

void ServiceSession::enableDriveControls(bool on)
{
    m_host.enableDriveControls(on);
}

} // namespace zelvano
