/*
 * Forwards each port call to an inner port that is created at open, according to the kind read
 * from the device name. Until the first open there is no inner port, and line operations report
 * failure or zero bytes. The cancel view is remembered here so that it outlasts a change of the
 * inner port.
 */
#include "DevicePort.h"

namespace zelvano {

DevicePort::DevicePort(Maker maker) : m_maker(std::move(maker)) {}

bool DevicePort::open(const std::string& device, std::int32_t baudRate)
{
    // While open, a different device or baud rate is ignored; close first to switch.
    if (isOpen()) {
        return true;
    }
    const PortKind kind = portKindOf(device);
    if (!m_port || kind != m_kind) {
        m_port = m_maker(kind);
        m_kind = kind;
        // A cancel set before this port existed would otherwise not reach it.
        m_port->setCancel(m_cancel);
    }
    return m_port->open(device, baudRate);
}

bool DevicePort::close()
{
    // Nothing to close counts as success, unlike the other operations.
    return m_port ? m_port->close() : true;
}

bool DevicePort::isOpen() const
{
    return m_port && m_port->isOpen();
}

bool DevicePort::setRts(bool on)
{
    return m_port && m_port->setRts(on);
}

bool DevicePort::setDtr(bool on)
{
    return m_port && m_port->setDtr(on);
}

std::size_t DevicePort::writeByte(std::uint8_t byte)
{
    return m_port ? m_port->writeByte(byte) : 0;
}

std::size_t DevicePort::write(const std::uint8_t* data, std::size_t count)
{
    return m_port ? m_port->write(data, count) : 0;
}

std::size_t DevicePort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    return m_port ? m_port->read(buffer, maxCount) : 0;
}

bool DevicePort::flush()
{
    return m_port && m_port->flush();
}

bool DevicePort::setBreak()
{
    return m_port && m_port->setBreak();
}

bool DevicePort::clearBreak()
{
    return m_port && m_port->clearBreak();
}

bool DevicePort::purge()
{
    return m_port && m_port->purge();
}

bool DevicePort::waitForInput(int timeoutMs)
{
    return m_port && m_port->waitForInput(timeoutMs);
}

std::string DevicePort::lastError() const
{
    return m_port ? m_port->lastError() : std::string();
}

bool DevicePort::gone() const
{
    return m_port && m_port->gone();
}

void DevicePort::setCancel(ChainCancel* cancel)
{
    m_cancel = cancel;
    if (m_port) {
        m_port->setCancel(cancel);
    }
}

bool DevicePort::carriesLineSignals() const
{
    // Without a port the answer is true; a real port then decides for itself.
    return !m_port || m_port->carriesLineSignals();
}

} // namespace zelvano
