#include "link/qt/QtSerialPort.h"

#include "link/qt/NativePortTuning.h"
#include "link/qt/PortOpenFailure.h"

#include <QDeadlineTimer>
#include <QString>

#include <algorithm>

namespace zelvano {

namespace {

// Why the device did not open, in the technician's words.
std::string describeOpenFailure(const QSerialPort& port, const std::string& device)
{
    const PortOpenReason reason = classifyOpenFailure(port.error(), probeDevice(device));
    return openFailureText(reason, device, port.errorString().toStdString());
}

// Why the open port went away, with the system's own words.
std::string goneText(const QSerialPort& port, const std::string& device)
{
    return "Die Verbindung über " + device +
           " ist abgerissen: Der Adapter wurde abgezogen oder das Gerät ist verschwunden (" +
           port.errorString().toStdString() + ").";
}

bool meansDeviceGone(QSerialPort::SerialPortError error)
{
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
}

} // namespace

QtSerialPort::~QtSerialPort()
{
    close();
}

bool QtSerialPort::open(const std::string& device, std::int32_t baudRate)
{
    if (m_port.isOpen() && !m_gone) {
        return true;
    }
    // A port whose device vanished is open only in name: release it and try the device afresh.
    close();
#if defined(__unix__)
    std::optional<DeviceLock> lock = DeviceLock::take(device, m_lastError);
    if (!lock) {
        return false;
    }
    m_port.setPortName(QString::fromStdString(lock->heldPath()));
#else
    m_port.setPortName(QString::fromStdString(device));
#endif
    m_port.setBaudRate(baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = describeOpenFailure(m_port, device);
        m_port.clearError();
        return false;
    }
    m_gone = false;
    m_lastError.clear();
    m_device = device;
#if defined(__unix__)
    m_lock = std::move(lock);
#endif
    m_lowLatency = m_tuning.tune(m_port);
    // Bytes of an earlier connection (a reply still held by the adapter when that one closed the
    // port) would otherwise be read as the answer to this connection's first request.
    settle(m_port.clear(QSerialPort::Input));
    setRts(false);
    setDtr(false);
    return true;
}

bool QtSerialPort::close()
{
    if (!m_port.isOpen()) {
        return true;
    }
    setRts(false);
    setDtr(true);
    m_tuning.giveBack(m_port);
    m_port.close();
    m_port.clearError();
    releaseLock();
    m_gone = false;
    m_lowLatency = false;
    return true;
}

bool QtSerialPort::setRts(bool on)
{
    return m_port.isOpen() && settle(m_port.setRequestToSend(on));
}

bool QtSerialPort::setDtr(bool on)
{
    return m_port.isOpen() && settle(m_port.setDataTerminalReady(on));
}

std::size_t QtSerialPort::writeByte(std::uint8_t byte)
{
    // On a closed port the system call would fail; the count is 0 either way.
    return write(&byte, 1);
}

std::size_t QtSerialPort::write(const std::uint8_t* data, std::size_t count)
{
    if (!m_port.isOpen() || m_gone || count == 0) {
        return 0;
    }
    const qint64 accepted = m_port.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count));
    settle(accepted >= 0);
    if (accepted <= 0) {
        return 0;
    }
    pushOut();
    // Bytes still buffered belong to the end of this write: the queue is sent in order.
    const qint64 unsent = std::min(accepted, m_port.bytesToWrite());
    return static_cast<std::size_t>(accepted - unsent);
}

std::size_t QtSerialPort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!m_port.isOpen() || maxCount == 0) {
        return 0;
    }
    if (m_port.bytesAvailable() == 0 && !m_gone) {
        // Takes in what the system has queued; with a bound of 0 it never waits.
        settle(m_port.waitForReadyRead(0));
    }
    // The wait may have found the device gone and released it.
    if (!m_port.isOpen()) {
        return 0;
    }
    const qint64 got = m_port.read(reinterpret_cast<char*>(buffer), static_cast<qint64>(maxCount));
    settle(got >= 0);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool QtSerialPort::flush()
{
    return m_port.isOpen() && pushOut();
}

bool QtSerialPort::setBreak()
{
    return m_port.isOpen() && settle(m_port.setBreakEnabled(true));
}

bool QtSerialPort::clearBreak()
{
    return m_port.isOpen() && settle(m_port.setBreakEnabled(false));
}

bool QtSerialPort::purge()
{
    return m_port.isOpen() && settle(m_port.clear(QSerialPort::AllDirections));
}

bool QtSerialPort::waitForInput(int timeoutMs)
{
    if (!m_port.isOpen()) {
        return false;
    }
    if (m_port.bytesAvailable() > 0) {
        return true;
    }
    if (m_gone) {
        return false;
    }
    // A negative bound would wait for ever.
    settle(m_port.waitForReadyRead(std::max(timeoutMs, 0)));
    return m_port.bytesAvailable() > 0;
}

bool QtSerialPort::settle(bool ok)
{
    const QSerialPort::SerialPortError error = m_port.error();
    const bool goneNow = meansDeviceGone(error) && !m_gone;
    if (goneNow) {
        m_lastError = goneText(m_port, m_device);
    }
    if (error != QSerialPort::NoError) {
        m_port.clearError();
    }
    if (goneNow) {
        // Release the dead device at once: its lock would otherwise keep the port name from any
        // program, this one included, until the protocol above gets round to closing it.
        m_gone = true;
        m_port.close();
        releaseLock();
    }
    return ok;
}

void QtSerialPort::releaseLock()
{
#if defined(__unix__)
    m_lock.reset();
#endif
}

bool QtSerialPort::pushOut()
{
    // flush() hands the buffer to the system in one call without polling first; only what the
    // system could not take yet is waited for.
    if (m_port.bytesToWrite() > 0 && !m_gone) {
        settle(m_port.flush());
    }
    const QDeadlineTimer deadline(kWriteTimeoutMs);
    while (m_port.bytesToWrite() > 0 && !m_gone && !deadline.hasExpired()) {
        // Checked first: with nothing pending the wait would last its whole bound.
        const bool wrote = m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        settle(wrote);
        if (!wrote) {
            break;
        }
    }
    return m_port.bytesToWrite() == 0;
}

} // namespace zelvano
