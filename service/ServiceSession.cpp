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
#include "service/Failure.h"
#include "service/Notices.h"
#include "service/PortList.h"

#include <functional>
#include <iterator>
#include <string>
#include <utility>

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

ServiceSession::ServiceSession(const DriveLine& line, Notices& notices, SettingsView& settings,
                               OperatingDataView& data)
    : m_port(line.port), m_exchange(line.exchange), m_connection(line.connection), m_ports(line.ports),
      m_notices(notices), m_clock(line.clock), m_settings(settings), m_data(data)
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
    const LinkResult judged = m_connection.checkReply(result);
    if (judged != LinkResult::Ok && !m_connection.connected()) {
        m_data.showNoReading();
    }
    return judged;
}

Outcome ServiceSession::check(LinkResult result)
{
    const LinkResult judged = checked(result);
    if (judged == LinkResult::Ok) {
        return {};
    }
    if (judged == LinkResult::Cancelled) {
        return Outcome::interrupted();
    }
    if (result == LinkResult::LineLost) {
        return lineLostDuring(FailureKind::Timeout, m_port.lastError());
    }
    return failureOfExchange(result, m_exchange.lastStatus()).value_or(Failure{FailureKind::PortError});
}

// A port that does not open gets its box, and the exchange that follows ends in the time-out. A port
// opened anew starts a connection in which the drive has not answered yet.
Outcome ServiceSession::openPort()
{
    if (!m_port.isOpen()) {
        m_exchange.newConnection();
    }
    if (m_ports.openSelectedPort() == PortOpenResult::Ok) {
        return {};
    }
    const Failure failure{FailureKind::PortError};
    m_connection.showFailure(failure);
    return failure;
}

Outcome ServiceSession::onConnect()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    const Outcome opened = openPort();
    ReplyFrame reply;
    if (const Outcome identified = check(m_exchange.identify(reply)); !identified.done()) {
        m_port.close();
        return opened.failed() ? opened : identified;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_connection.take(DriveConnection::Event::Identified);
    return m_connection.connected() ? disconnect() : connectSequence();
}

Outcome ServiceSession::disconnect()
{
    const Outcome ended = check(m_exchange.endConnection());
    m_connection.take(DriveConnection::Event::ByTechnician);
    m_data.showNoReading();
    return ended;
}

Outcome ServiceSession::onAction(std::uint8_t code)
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    return check(m_exchange.action(code));
}

Outcome ServiceSession::onVentilate()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    const Outcome opened = openPort();
    const Outcome ventilating = check(m_exchange.action(action::Ventilate));
    if (ventilating.done()) {
        m_connection.showVentilation(true);
    }
    return opened.failed() ? opened : ventilating;
}

Outcome ServiceSession::onPositionReset()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    return resetAndReadEndPositions(action::PositionReset);
}

Outcome ServiceSession::onMasterReset()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    if (!m_notices.askOkCancel(text::kMasterResetQuestion)) {
        return Outcome::cancelled();
    }
    const auto exchanging = m_connection.exchangeGuard();
    return resetAndReadEndPositions(action::MasterReset);
}

Outcome ServiceSession::resetAndReadEndPositions(std::uint8_t code)
{
    // The reset's own result is not looked at apart from its box: the reads that follow report any
    // failure.
    const Outcome reset = check(m_exchange.action(code));
    std::uint8_t endOpen = 0;
    std::uint8_t endClosed = 0;
    for (const auto& [number, value] : {std::pair{parameter::EndPositionOpen, &endOpen},
                                        std::pair{parameter::EndPositionClosed, &endClosed}}) {
        if (const Outcome read = check(m_exchange.getParameter8(number, *value)); !read.done()) {
            return reset.failed() ? reset : read;
        }
    }
    m_data.setEndPositionOpen(asSigned(endOpen));
    m_data.setEndPositionClosed(asSigned(endClosed));
    return reset;
}

Outcome ServiceSession::readConfiguration()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const auto exchanging = m_connection.exchangeGuard();
    return connectSequence();
}

Outcome ServiceSession::connectSequence()
{
    if (Outcome identified = identifyWithRetries(); !identified.done()) {
        return identified;
    }
    DriveValues values;
    if (Outcome read = readDriveValues(values); !read.done()) {
        return read;
    }
    showDriveValues(values);
    return {};
}

// A drive that is still starting up gets a new identify until it answers or the retry time is up; a
// line that floods has no drive starting up on it.
Outcome ServiceSession::identifyWithRetries()
{
    const std::int64_t start = m_clock.wholeSeconds();
    if (Outcome opened = openPort(); !opened.done()) {
        return opened;
    }
    ReplyFrame reply;
    LinkResult received = LinkResult::Timeout;
    do {
        (void)m_exchange.sendFrame(command::Identify, 0, nullptr);
        received = m_exchange.receiveFrame(reply);
    } while (received != LinkResult::Ok && received != LinkResult::Cancelled && !m_exchange.lineFloods() &&
             m_clock.wholeSeconds() - start < kIdentifyRetrySeconds);
    if (Outcome identified = check(m_exchange.judge(received, command::Identify, reply));
        !identified.done()) {
        m_connection.take(DriveConnection::Event::ConnectAbandoned);
        return identified;
    }
    m_settings.setSoftwareVersion(DriveExchange::identificationText(reply));
    m_data.attachPort();
    m_connection.take(DriveConnection::Event::Identified);
    return {};
}

// Stops at the first value that cannot be read; its box has been shown by then.
Outcome ServiceSession::readDriveValues(DriveValues& values)
{
    std::uint8_t unused = 0;
    const std::function<LinkResult()> reads[] = {
        [&] { return m_exchange.getParameter8(parameter::Speed, values.speed); },
        [&] { return m_exchange.getParameter8(parameter::ConnectCheck, unused); },
        [&] { return m_exchange.getParameter16(parameter::VentilationDuration, values.ventilationDuration); },
        [&] { return m_exchange.getParameter16(parameter::CurrentLimit, values.currentLimit); },
        [&] { return m_exchange.getParameter8(parameter::AcousticSignals, values.signalFlags); },
        [&] { return m_exchange.getParameter8(parameter::TiltWidth, values.tiltWidth); },
        [&] { return m_exchange.getParameter8(parameter::EndPositionOpen, values.endPositionOpen); },
        [&] { return m_exchange.getParameter8(parameter::EndPositionClosed, values.endPositionClosed); },
        [&] { return m_exchange.getParameter24(parameter::CycleCounter, values.cycleCounter); },
        [&] { return m_exchange.getParameter8(parameter::LastError, values.lastError); },
        [&] { return m_exchange.getOperatingData(values.operatingData); },
    };
    for (const auto& read : reads) {
        if (Outcome value = check(read()); !value.done()) {
            return value;
        }
    }
    return {};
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

Outcome ServiceSession::writeConfiguration()
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    {
        const auto exchanging = m_connection.exchangeGuard();
        const std::uint8_t speed = m_settings.getSpeed();
        const std::uint16_t duration = m_settings.getVentilationDuration();
        const std::uint8_t tilt = m_settings.getTiltWidth();
        const std::uint8_t flags = m_settings.getSignalFlags();
        const std::function<LinkResult()> writes[] = {
            [&] { return m_exchange.setParameter8(parameter::SetSpeed, speed); },
            [&] { return m_exchange.setParameter16(parameter::SetVentilationDuration, duration); },
            [&] {
                // "Endlage Auf" shows the tilt value being written.
                m_data.setEndPositionOpen(asSigned(tilt));
                return m_exchange.setParameter8(parameter::SetTiltWidth, tilt);
            },
            [&] { return m_exchange.setParameter8(parameter::SetAcousticSignals, flags); },
        };
        static_assert(std::size(writes) == text::kConfigurationValueNames.size());
        for (std::size_t step = 0; step < std::size(writes); ++step) {
            if (Outcome written = checkWrite(writes[step](), step); !written.done()) {
                return written;
            }
        }
    }
    m_notices.showMessage(text::kConfigurationWritten);
    return {};
}

// A write that failed part way says in its box which values the drive holds: those before it are
// written, one the drive refused is not, one whose reply failed may be.
Outcome ServiceSession::checkWrite(LinkResult result, std::size_t step)
{
    const auto names = [](std::size_t from, std::size_t to) {
        std::string list;
        for (std::size_t k = from; k < to; ++k) {
            list += (list.empty() ? "" : ", ") + std::string(text::kConfigurationValueNames[k]);
        }
        return list;
    };
    const bool refused = result == LinkResult::StatusError;
    const std::size_t notWrittenFrom = refused ? step : step + 1;
    std::string detail;
    for (const auto& [label, list] :
         {std::pair{text::kValuesWritten, names(0, step)},
          std::pair{text::kValueUncertain, refused ? std::string() : names(step, step + 1)},
          std::pair{text::kValuesNotWritten, names(notWrittenFrom, text::kConfigurationValueNames.size())}}) {
        if (!list.empty()) {
            detail += (detail.empty() ? "" : "\n") + std::string(label) + list;
        }
    }
    const LinkResult judged = m_connection.checkReply(result, detail);
    if (judged == LinkResult::Ok) {
        return {};
    }
    if (judged == LinkResult::Cancelled) {
        return Outcome::interrupted();
    }
    Failure failure =
        failureOfExchange(result, m_exchange.lastStatus()).value_or(Failure{FailureKind::PortError});
    failure.detail = detail;
    return failure;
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

Outcome ServiceSession::onAbout(const std::function<void()>& showAbout)
{
    if (busy()) {
        return Outcome::cancelled();
    }
    const auto handler = m_connection.handlerGuard();
    const bool wasConnected = m_connection.connected();
    m_connection.take(DriveConnection::Event::AboutBoxOpens);
    m_data.showNoReading();
    showAbout();
    if (!wasConnected) {
        return {};
    }
    const auto exchanging = m_connection.exchangeGuard();
    const Outcome reconnected = connectSequence();
    // The button still reads "Trennen" from before the box; a press must connect again. Nothing
    // polls now, so the ventilation indicator would go stale.
    if (!m_connection.connected()) {
        m_connection.take(DriveConnection::Event::ReconnectFailed);
    }
    return reconnected;
}

void ServiceSession::runBusy(const std::function<void()>& work)
{
    if (busy()) {
        return;
    }
    const auto handler = m_connection.handlerGuard();
    work();
    if (!m_connection.connected()) {
        m_data.showNoReading();
    }
}

void ServiceSession::shutdown()
{
    (void)m_exchange.sendFrame(command::EndConnection, 0, nullptr);
    m_port.close();
}

} // namespace zelvano
