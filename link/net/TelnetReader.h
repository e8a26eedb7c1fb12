#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::net {

// What a telnet stream holds, in the order it came.
class TelnetListener {
public:
    virtual ~TelnetListener() = default;
    // One byte of the serial line's data (a doubled 0xFF already made single).
    virtual void onData(std::uint8_t byte) = 0;
    // IAC WILL / WONT / DO / DONT option.
    virtual void onOption(std::uint8_t verb, std::uint8_t option) = 0;
    // IAC SB option payload IAC SE, the payload unescaped.
    virtual void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) = 0;
};

// Splits the server's bytes into line data, option commands and subnegotiations. Bytes may come in
// any pieces; a command cut between two pieces is finished by the next. Other telnet commands (NOP,
// go-ahead, ...) carry nothing for a serial line and are dropped, as are subnegotiations longer than
// any this client understands.
class TelnetReader {
public:
    static constexpr std::size_t kMaxSubnegotiation = 64;

    void feed(std::span<const std::uint8_t> bytes, TelnetListener& listener);

private:
    enum class State { Data, Command, Option, SubOption, SubData, SubCommand };

    void step(std::uint8_t byte, TelnetListener& listener);
    void command(std::uint8_t byte, TelnetListener& listener);

    State m_state = State::Data;
    std::uint8_t m_verb = 0;
    std::uint8_t m_subOption = 0;
    std::vector<std::uint8_t> m_payload;
    bool m_overlong = false;
};

} // namespace zelvano::net
