/*
 * Builds the telnet com-port requests for the line settings, a break and a purge, and judges the
 * server's answers to them. A request keeps its command byte and value bytes apart; payload()
 * joins them for sending, and fit() compares them with an answer whose command byte is higher by
 * kAnswerOffset. Values are compared byte for byte, except that for SET-CONTROL the kind of the
 * value decides first whether the answer belongs to the request.
 */
#include "link/net/ComPortRequest.h"

#include <algorithm>

namespace zelvano::net {

using namespace comport;

namespace {

// The kinds of SET-CONTROL value, each answered with a value of its own kind: outbound flow
// control (0-3), break (4-6), DTR (7-9), RTS (10-12), inbound flow control (13-16).
int controlKind(std::uint8_t value)
{
    constexpr std::uint8_t kFirstOfKind[] = {0, 4, 7, 10, 13, 17};
    int kind = 0;
    // Climbs while the next kind's first value is not above the given one: 8 passes 4 and 7 but
    // not 10, so it is kind 2. From 17 on everything falls into the last kind, 5.
    while (kind + 1 < static_cast<int>(std::size(kFirstOfKind)) && value >= kFirstOfKind[kind + 1]) {
        ++kind;
    }
    return kind;
}

std::vector<std::uint8_t> bigEndian(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

} // namespace

std::vector<std::uint8_t> ComPortRequest::payload() const
{
    std::vector<std::uint8_t> bytes{command};
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}

AnswerFit ComPortRequest::fit(std::span<const std::uint8_t> answer) const
{
    if (answer.empty() || answer[0] != command + kAnswerOffset) {
        return AnswerFit::Unrelated;
    }
    const std::span<const std::uint8_t> got = answer.subspan(1);
    if (command == kSetControl) {
        // One command carries several settings, so a value of another kind answers another
        // request: after DTR on (8), a 9 differs but an 11 is unrelated. at(0) throws for a
        // request without a value.
        if (got.size() != 1 || controlKind(got[0]) != controlKind(value.at(0))) {
            return AnswerFit::Unrelated;
        }
        // A server reports the break state it has after either request (ser2net reports "on" for
        // both on a pseudo-terminal); that it answers with a break state is what counts.
        const bool breakRequest = value[0] == kBreakOn || value[0] == kBreakOff;
        const bool breakState = got[0] == kBreakOn || got[0] == kBreakOff;
        return got[0] == value[0] || (breakRequest && breakState) ? AnswerFit::Agrees : AnswerFit::Differs;
    }
    return std::equal(got.begin(), got.end(), value.begin(), value.end()) ? AnswerFit::Agrees
                                                                          : AnswerFit::Differs;
}

std::vector<ComPortRequest> lineSettingRequests(std::uint32_t baudRate)
{
    return {
        {kSetBaudRate, bigEndian(baudRate), "die Baudrate " + std::to_string(baudRate)},
        {kSetDataSize, {8}, "8 Datenbits"},
        {kSetParity, {kParityNone}, "die Parität \"keine\""},
        {kSetStopSize, {kOneStopBit}, "1 Stoppbit"},
        {kSetControl, {kNoFlowControl}, "die Flusssteuerung \"keine\""},
    };
}

ComPortRequest breakRequest(bool on)
{
    return {kSetControl, {on ? kBreakOn : kBreakOff}, on ? "den Break" : "das Ende des Breaks"};
}

ComPortRequest purgeRequest()
{
    return {kPurgeData, {kPurgeBothBuffers}, "das Leeren seiner Puffer"};
}

std::string answerValueText(std::span<const std::uint8_t> answer)
{
    const std::span<const std::uint8_t> value = answer.empty() ? answer : answer.subspan(1);
    std::uint32_t number = 0;
    // At most four bytes are read, high byte first, so the number cannot overflow: 0, 0, 75, 0
    // gives 75 * 256 = 19200.
    for (const std::uint8_t byte : value.first(std::min<std::size_t>(value.size(), 4))) {
        number = number << 8 | byte;
    }
    return value.empty() ? "keiner" : std::to_string(number);
}

} // namespace zelvano::net
