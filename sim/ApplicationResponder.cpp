/*
 * Works out the running drive's reply to one parsed request and then distorts it as the fault
 * switches demand. respond settles first whether the drive stays silent, then finds the handler in
 * kCommands; the handler works on m_drive and returns a status, a payload and perhaps a mode
 * change. Faults are laid over that answer afterwards, and buildApplicationReply frames it. The
 * switches are held by reference, so a change to them counts from the next request.
 */
#include "sim/ApplicationResponder.h"

#include "sim/ApplicationFrames.h"

#include <algorithm>

namespace zelvano::sim {

namespace {

constexpr std::uint8_t kIdentify = 0x3F;
constexpr std::uint8_t kAction = 0x41;
constexpr std::uint8_t kEndConnection = 0x43;
constexpr std::uint8_t kGetParameter = 0x47;
constexpr std::uint8_t kSetParameter = 0x53;
constexpr std::uint8_t kRestartIntoBootloader = '9';
constexpr std::size_t kVersionChars = 3;
constexpr std::uint8_t kChecksumDamage = 0x55;
constexpr std::array<std::uint8_t, 2> kOperatingDataRequest{DriveState::kOperatingDataBlock, 0x00};

} // namespace

// respond searches this table by command byte; a command without an entry is answered with
// kStatusError, not with silence.
const std::array<ApplicationResponder::CommandEntry, 5> ApplicationResponder::kCommands{{
    {kIdentify, &ApplicationResponder::identify},
    {kAction, &ApplicationResponder::action},
    {kEndConnection, &ApplicationResponder::endConnection},
    {kGetParameter, &ApplicationResponder::getParameter},
    {kSetParameter, &ApplicationResponder::setParameter},
}};

// Get and set requests both carry the parameter number as their first payload byte. An unset
// number matches nothing, so a fault without a target stays inactive.
bool ApplicationResponder::aimsAt(const SimulatedRequest& request, std::optional<std::uint8_t> number)
{
    const bool parameterCommand = request.command == kGetParameter || request.command == kSetParameter;
    return number && parameterCommand && !request.payload.empty() && request.payload[0] == *number;
}

bool ApplicationResponder::answersNothing(const SimulatedRequest& request, SimTime now) const
{
    // Identify is answered again from the moment now equals identifyAnsweredFrom; other commands
    // are not held back by this switch.
    const bool identifyHeldBack =
        request.command == kIdentify && m_faults.identifyAnsweredFrom && now < *m_faults.identifyAnsweredFrom;
    return !request.intact || m_faults.silent || identifyHeldBack;
}

std::optional<Response> ApplicationResponder::respond(const SimulatedRequest& request, SimTime now,
                                                      bool corrupt)
{
    // This comes before the handler, so an unanswered request changes nothing in the drive.
    if (answersNothing(request, now)) {
        return std::nullopt;
    }
    const auto* entry = std::find_if(kCommands.begin(), kCommands.end(), [&request](const CommandEntry& e) {
        return e.command == request.command;
    });
    Answer answer = entry == kCommands.end() ? Answer{kStatusError, {}, {}}
                                             : (this->*entry->handler)(request.payload, now);
    // The handler has already run here: a setting it stored stays stored, while a mode change it
    // asked for is lost with the replaced answer.
    if (m_faults.statusErrorEveryRequest || aimsAt(request, m_faults.statusErrorParameter)) {
        answer = Answer{kStatusError, {}, {}};
    }
    const bool getRequest = request.command == kGetParameter;
    if (getRequest && aimsAt(request, m_faults.overlongParameter)) {
        // Pads with zeros and always adds at least one byte: a 3-byte payload grows to 10, a
        // 12-byte one to 13.
        answer.payload.resize(std::max(answer.payload.size() + 1, kOverlongPayloadBytes), 0);
    }
    // A normal reply carries the complement of the command, 0xB8 for 0x47; the echo fault sends
    // the command back unchanged.
    const auto replyCommand = static_cast<std::uint8_t>(m_faults.echo ? request.command : ~request.command);
    Response response{
        buildApplicationReply(replyCommand, answer.status, answer.payload), {}, answer.switchTo};
    // The last byte is the checksum, and flipping bits in it after framing guarantees that the
    // frame no longer sums to 0.
    if (corrupt || (getRequest && aimsAt(request, m_faults.badChecksumParameter))) {
        response.bytes.back() ^= kChecksumDamage;
    }
    return response;
}

ApplicationResponder::Answer ApplicationResponder::identify(const std::vector<std::uint8_t>&, SimTime)
{
    // A drive sends as many characters as its version has, up to three.
    const std::size_t chars = std::min(kVersionChars, m_drive.version.size());
    return {kStatusOk,
            {m_drive.version.begin(), m_drive.version.begin() + static_cast<std::ptrdiff_t>(chars)},
            {}};
}

ApplicationResponder::Answer ApplicationResponder::action(const std::vector<std::uint8_t>& payload,
                                                          SimTime now)
{
    // The size test has to come first, as payload[0] does not exist in an empty payload.
    if (payload.size() != 1 || !m_drive.act(payload[0], now)) {
        return {kStatusError, {}, {}};
    }
    // The restart is still acknowledged with an application reply; the new mode travels beside the
    // bytes in the Response.
    if (payload[0] == kRestartIntoBootloader) {
        return {kStatusOk, {}, DriveMode::Bootloader};
    }
    return {};
}

ApplicationResponder::Answer ApplicationResponder::endConnection(const std::vector<std::uint8_t>&, SimTime)
{
    return {};
}

ApplicationResponder::Answer ApplicationResponder::getParameter(const std::vector<std::uint8_t>& payload,
                                                                SimTime now)
{
    // A drive takes only the requests it defines: the parameter number alone, or the block's
    // number followed by 0x00.
    const bool block = !payload.empty() && payload[0] == DriveState::kOperatingDataBlock;
    // This form of std::equal compares the lengths too, so the block number alone, or with extra
    // bytes after 0x00, is refused.
    const bool defined = block ? std::equal(payload.begin(), payload.end(), kOperatingDataRequest.begin(),
                                            kOperatingDataRequest.end())
                               : payload.size() == 1;
    if (!defined) {
        return {kStatusError, {}, {}};
    }
    const std::uint8_t number = payload[0];
    // The block reply holds the data alone, whereas a single parameter's reply starts with its
    // number.
    if (block) {
        const auto data = m_drive.operatingData(now);
        return {kStatusOk, {data.begin(), data.end()}, {}};
    }
    const auto width = DriveState::parameterWidth(number);
    if (!width) {
        // A well-formed request for an unknown parameter gets its number back with the error; a
        // malformed one gets an empty payload.
        return {kStatusError, {number}, {}};
    }
    const std::uint32_t value = m_drive.parameter(number, now);
    std::vector<std::uint8_t> reply{number};
    // Low byte first: a 2-byte value 0x1234 is sent as the number, then 34 12.
    for (std::size_t i = 0; i < *width; ++i) {
        reply.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return {kStatusOk, reply, {}};
}

ApplicationResponder::Answer ApplicationResponder::setParameter(const std::vector<std::uint8_t>& payload,
                                                                SimTime)
{
    // The empty test guards both payload[0] and subspan(1), which needs at least one byte.
    if (payload.empty() || !m_drive.storeSetting(payload[0], std::span(payload).subspan(1))) {
        return {kStatusError, {}, {}};
    }
    return {};
}

} // namespace zelvano::sim
