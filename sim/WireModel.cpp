/*
 * Models the line as one queue per direction, holding bytes stamped with the time they arrive;
 * callers pass in the present time and get what is due. Both send and receive go through transmit,
 * which paces the bytes and applies that direction's noise before queueing them. Bytes for the
 * tool may then wait in an adapter buffer until it is full or its latency has run out. nextChange
 * gives the time at which asking again is worthwhile.
 */
#include "sim/WireModel.h"

#include <algorithm>

namespace zelvano::sim {

namespace {

// The two directions draw their errors independently of each other.
constexpr std::uint64_t kFromToolSeedOffset = 0x9E3779B97F4A7C15u;

} // namespace

WireModel::WireModel(WireOptions options) : m_options(options)
{
    setBitErrors(options.bitErrorRate, options.noiseSeed);
}

void WireModel::setBitErrors(double rate, std::uint64_t seed)
{
    m_noiseTowardsTool = LineNoise(rate, seed);
    m_noiseFromTool = LineNoise(rate, seed + kFromToolSeedOffset);
}

std::uint64_t WireModel::flippedBits() const
{
    return m_noiseTowardsTool.flippedBits() + m_noiseFromTool.flippedBits();
}

std::uint64_t WireModel::framingErrors() const
{
    return m_noiseTowardsTool.framingErrors() + m_noiseFromTool.framingErrors();
}

void WireModel::clear()
{
    m_towardsTool.clear();
    m_fromTool.clear();
    m_adapter.clear();
}

SimTime WireModel::paced(SimTime start, SimTime& lineFree) const
{
    // Starting no earlier than lineFree makes a new run queue behind the previous one and keeps
    // the times from going backwards. With the throttle on and a slowdown of 1, three bytes on an
    // idle line arrive 521, 1042 and 1563 microseconds after start.
    SimTime at = std::max(start, lineFree);
    if (m_options.throttle) {
        at += kByteTime * std::max(m_options.slowdown, 1);
    }
    lineFree = at;
    return at;
}

void WireModel::transmit(std::span<const std::uint8_t> bytes, SimTime start, SimTime& lineFree,
                         LineNoise& noise, std::deque<TimedByte>& queue) const
{
    // Every sent byte gets a time, even one the noise then drops, because it still occupies the
    // line.
    std::vector<SimTime> times;
    times.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        times.push_back(paced(start, lineFree));
    }
    std::vector<ReceivedCharacter> received;
    received.reserve(bytes.size());
    noise.pass(bytes, received);
    for (const ReceivedCharacter& character : received) {
        // Looked up by sentIndex, as positions shift when a character is lost: if the second of
        // three is dropped, the third keeps its own time.
        queue.push_back({character.byte, times[character.sentIndex]});
    }
}

void WireModel::send(std::span<const std::uint8_t> bytes, SimTime notBefore)
{
    transmit(bytes, notBefore, m_lineFreeTowardsTool, m_noiseTowardsTool, m_towardsTool);
}

void WireModel::flushAdapter(std::vector<std::uint8_t>& out)
{
    out.insert(out.end(), m_adapter.begin(), m_adapter.end());
    m_adapter.clear();
}

void WireModel::collectForTool(SimTime now, std::vector<std::uint8_t>& out)
{
    const bool latency = m_options.adapterLatency.count() > 0;
    while (!m_towardsTool.empty() && m_towardsTool.front().at <= now) {
        const TimedByte next = m_towardsTool.front();
        m_towardsTool.pop_front();
        if (!latency) {
            out.push_back(next.byte);
            continue;
        }
        if (m_adapter.empty()) {
            // The latency counts from the first byte's arrival, not from this call, so a late call
            // does not lengthen the wait: with 16 ms, a byte that arrived at 100 ms is due at 116
            // ms.
            m_adapterSince = next.at;
        }
        m_adapter.push_back(next.byte);
        // Checked after each byte, so of 70 bytes due at once 62 go out and the other 8 start a
        // new wait.
        if (m_adapter.size() >= kAdapterPacketBytes) {
            flushAdapter(out);
        }
    }
    if (!m_adapter.empty() && now >= m_adapterSince + m_options.adapterLatency) {
        flushAdapter(out);
    }
}

void WireModel::receive(std::span<const std::uint8_t> bytes, SimTime now)
{
    transmit(bytes, now, m_lineFreeFromTool, m_noiseFromTool, m_fromTool);
}

std::optional<std::uint8_t> WireModel::takeArrived(SimTime now)
{
    if (m_fromTool.empty() || m_fromTool.front().at > now) {
        return std::nullopt;
    }
    const std::uint8_t byte = m_fromTool.front().byte;
    m_fromTool.pop_front();
    return byte;
}

std::optional<SimTime> WireModel::nextChange() const
{
    // Looking at the queue fronts is enough, since they are the next to be taken. A full adapter
    // buffer needs no time of its own: it empties in the same call that fills it.
    std::optional<SimTime> next;
    const auto consider = [&next](SimTime at) { next = next ? std::min(*next, at) : at; };
    if (!m_towardsTool.empty()) {
        consider(m_towardsTool.front().at);
    }
    if (!m_fromTool.empty()) {
        consider(m_fromTool.front().at);
    }
    if (!m_adapter.empty()) {
        consider(m_adapterSince + m_options.adapterLatency);
    }
    return next;
}

} // namespace zelvano::sim
