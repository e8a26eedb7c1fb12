#pragma once

#include "link/DriveExchange.h"
#include "service/DriveConnection.h"
#include "service/ServiceHost.h"

#include <cstdint>
#include <span>

namespace zelvano::test {

// The link's exchanges judged as the service layer judges them (boxes, the dropped connection), so a
// test of a command's bytes can assert the boxes and the connection's state beside them.
class CheckedExchange {
public:
    CheckedExchange(SerialPort& port, Clock& clock, ServiceHost& host)
        : m_exchange(port, clock), m_connection(port, m_exchange, host, host)
    {
    }

    [[nodiscard]] DriveExchange& link() { return m_exchange; }
    [[nodiscard]] DriveConnection& connection() { return m_connection; }
    [[nodiscard]] bool connected() const { return m_connection.connected(); }
    // The connect sequence's last event, for a test that starts on a drive it identified by its own
    // means; the calls it makes on the host are left to the test.
    void becomeConnected() { m_connection.becomeConnected(false); }
    void setCancel(ChainCancel* cancel) { m_exchange.setCancel(cancel); }

    int sendFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload)
    {
        return m_exchange.sendFrame(command, length, payload);
    }
    [[nodiscard]] LinkResult receiveFrame(ReplyFrame& reply, std::uint8_t capacity = kReplyCapacity)
    {
        return m_exchange.receiveFrame(reply, capacity);
    }
    [[nodiscard]] LinkResult checkReply(LinkResult result, std::uint8_t command, const ReplyFrame& reply)
    {
        return m_connection.checkReply(DriveExchange::checkHeader(result, command, reply));
    }
    [[nodiscard]] LinkResult exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                      std::uint8_t capacity, ReplyFrame& reply)
    {
        return checked(m_exchange.exchange(command, payload, capacity, reply));
    }
    [[nodiscard]] LinkResult action(std::uint8_t code) { return checked(m_exchange.action(code)); }
    [[nodiscard]] LinkResult identify(ReplyFrame& reply) { return checked(m_exchange.identify(reply)); }
    [[nodiscard]] LinkResult getParameter8(std::uint8_t number, std::uint8_t& value)
    {
        return checked(m_exchange.getParameter8(number, value));
    }
    [[nodiscard]] LinkResult getParameter16(std::uint8_t number, std::uint16_t& value)
    {
        return checked(m_exchange.getParameter16(number, value));
    }
    [[nodiscard]] LinkResult getParameter24(std::uint8_t number, std::uint32_t& value)
    {
        return checked(m_exchange.getParameter24(number, value));
    }
    [[nodiscard]] LinkResult setParameter8(std::uint8_t number, std::uint8_t value)
    {
        return checked(m_exchange.setParameter8(number, value));
    }
    [[nodiscard]] LinkResult setParameter16(std::uint8_t number, std::uint16_t value)
    {
        return checked(m_exchange.setParameter16(number, value));
    }
    [[nodiscard]] LinkResult getOperatingData(ReplyFrame& reply)
    {
        return checked(m_exchange.getOperatingData(reply));
    }
    [[nodiscard]] LinkResult endConnection() { return checked(m_exchange.endConnection()); }

private:
    LinkResult checked(LinkResult result) { return m_connection.checkReply(result); }

    DriveExchange m_exchange;
    DriveConnection m_connection;
};

} // namespace zelvano::test
