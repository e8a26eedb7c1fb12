#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelvano::net {

// The subnegotiations of the telnet com-port option this client sends; the server answers each
// with the same command plus kAnswerOffset and the value it has set.
namespace comport {
inline constexpr std::uint8_t kSetBaudRate = 1;
inline constexpr std::uint8_t kSetDataSize = 2;
inline constexpr std::uint8_t kSetParity = 3;
inline constexpr std::uint8_t kSetStopSize = 4;
inline constexpr std::uint8_t kSetControl = 5;
inline constexpr std::uint8_t kPurgeData = 12;
inline constexpr std::uint8_t kAnswerOffset = 100;

inline constexpr std::uint8_t kParityNone = 1;
inline constexpr std::uint8_t kOneStopBit = 1;
inline constexpr std::uint8_t kNoFlowControl = 1;
inline constexpr std::uint8_t kBreakOn = 5;
inline constexpr std::uint8_t kBreakOff = 6;
inline constexpr std::uint8_t kDtrOn = 8;
inline constexpr std::uint8_t kDtrOff = 9;
inline constexpr std::uint8_t kRtsOn = 11;
inline constexpr std::uint8_t kRtsOff = 12;
inline constexpr std::uint8_t kPurgeBothBuffers = 3;
} // namespace comport

// How an answer of the server stands to a request.
enum class AnswerFit {
    Unrelated, // an answer to some other request
    Agrees,    // the server has set what was asked
    Differs,   // the server answers this request with another value: it refused
};

// One setting the client sends and whose answer it waits for.
struct ComPortRequest {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> value;
    // The setting in the technician's words, for a refusal ("verweigert die Baudrate 19200").
    std::string what;

    // The payload of the subnegotiation: command, value.
    [[nodiscard]] std::vector<std::uint8_t> payload() const;
    // answer: the payload the server sent (its command, then its value).
    [[nodiscard]] AnswerFit fit(std::span<const std::uint8_t> answer) const;
};

// The line settings open() asks for: baud rate, 8 data bits, no parity, 1 stop bit, no flow control.
[[nodiscard]] std::vector<ComPortRequest> lineSettingRequests(std::uint32_t baudRate);
[[nodiscard]] ComPortRequest breakRequest(bool on);
[[nodiscard]] ComPortRequest purgeRequest();

// The value of an answer as the technician reads it: a baud rate, or the plain number.
[[nodiscard]] std::string answerValueText(std::span<const std::uint8_t> answer);

} // namespace zelvano::net
