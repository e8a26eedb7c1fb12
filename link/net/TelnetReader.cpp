#include "link/net/TelnetReader.h"

#include "link/net/Telnet.h"

namespace zelvano::net {

using namespace telnet;

void TelnetReader::feed(std::span<const std::uint8_t> bytes, TelnetListener& listener)
{
    for (const std::uint8_t byte : bytes) {
        step(byte, listener);
    }
}

void TelnetReader::step(std::uint8_t byte, TelnetListener& listener)
{
    switch (m_state) {
    case State::Data:
        if (byte == IAC) {
            m_state = State::Command;
        } else {
            listener.onData(byte);
        }
        return;
    case State::Command:
        command(byte, listener);
        return;
    case State::Option:
        m_state = State::Data;
        listener.onOption(m_verb, byte);
        return;
    case State::SubOption:
        m_subOption = byte;
        m_payload.clear();
        m_overlong = false;
        m_state = State::SubData;
        return;
    case State::SubData:
        if (byte == IAC) {
            m_state = State::SubCommand;
            return;
        }
        break;
    case State::SubCommand:
        if (byte == SE) {
            m_state = State::Data;
            if (!m_overlong) {
                listener.onSubnegotiation(m_subOption, m_payload);
            }
            return;
        }
        if (byte != IAC) {
            // A subnegotiation cut short by another command: drop it and take the command.
            command(byte, listener);
            return;
        }
        m_state = State::SubData;
        break;
    }
    if (m_payload.size() < kMaxSubnegotiation) {
        m_payload.push_back(byte);
    } else {
        m_overlong = true;
    }
}

void TelnetReader::command(std::uint8_t byte, TelnetListener& listener)
{
    m_state = State::Data;
    switch (byte) {
    case IAC:
        listener.onData(IAC);
        return;
    case WILL:
    case WONT:
    case DO:
    case DONT:
        m_verb = byte;
        m_state = State::Option;
        return;
    case SB:
        m_state = State::SubOption;
        return;
    default:
        return;
    }
}

} // namespace zelvano::net
