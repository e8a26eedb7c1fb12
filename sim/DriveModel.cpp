/*
 * Turns bytes from the tool into requests and replies, on a clock that the caller passes in.
 * receive queues bytes on the wire model; advance feeds those that have arrived to the parser of
 * the current mode. A complete request is counted, logged, run past the faults aimed at its number
 * and then given to that mode's responder, whose reply goes back onto the wire for advance to
 * collect. No lock is taken here, so the caller must keep calls from overlapping.
 */
#include "sim/DriveModel.h"

#include <cstdio>

namespace zelvano::sim {

namespace {

const char* modeName(DriveMode mode)
{
    return mode == DriveMode::Application ? "application" : "bootloader";
}

} // namespace

// m_bootloader keeps references to memory, faults and m_timings, so these must stay declared
// before it, and a copied model would still point into the original.
DriveModel::DriveModel(const DriveSimulatorOptions& options, SimTime now)
    : drive(options, now), memory(options.applicationWords, options.blankEeprom), m_verbose(options.verbose),
      m_timings(options.bootTimings), m_wire(options.wire), m_applicationParser(options.frameSync),
      m_application(drive, faults), m_bootloader(memory, faults, m_timings),
      m_mode(options.startInBootloader ? DriveMode::Bootloader : DriveMode::Application)
{
}

void DriveModel::receive(std::span<const std::uint8_t> bytes, SimTime now)
{
    m_counts.fromTool += bytes.size();
    m_wire.receive(bytes, now);
}

void DriveModel::advance(SimTime now, std::vector<std::uint8_t>& toTool)
{
    // Bytes are taken one at a time because each may cut the line or make the drive busy; the rest
    // then wait on the wire for a later call.
    while (!m_lineCut && now >= m_busyUntil) {
        const auto byte = m_wire.takeArrived(now);
        if (!byte) {
            break;
        }
        handleByte(*byte, now);
    }
    // A cut without a byte limit drops what is still in flight; with a limit, the bytes up to it
    // are still delivered.
    if (m_lineCut && !faults.cutAtByteCount) {
        return;
    }
    const std::size_t before = toTool.size();
    m_wire.collectForTool(now, toTool);
    // toTool may already hold unsent bytes, so only the new ones count: with 100 bytes out, a
    // limit of 103 and 5 new ones, 3 are kept and the line is cut.
    if (faults.cutAtByteCount && m_counts.toTool + (toTool.size() - before) >= *faults.cutAtByteCount) {
        toTool.resize(before + (*faults.cutAtByteCount - m_counts.toTool));
        m_lineCut = true;
    }
    m_counts.toTool += toTool.size() - before;
}

std::optional<SimTime> DriveModel::nextChange() const
{
    std::optional<SimTime> next = m_wire.nextChange();
    // Input is not taken while the drive is busy, so waking earlier for it would make the caller
    // spin without progress.
    if (next && *next < m_busyUntil) {
        next = m_busyUntil;
    }
    return next;
}

WireCounts DriveModel::wireCounts() const
{
    WireCounts counts = m_counts;
    counts.flippedBits = m_wire.flippedBits();
    counts.framingErrors = m_wire.framingErrors();
    return counts;
}

// The byte limit must go too: the running count has already reached it and would cut the new line
// at once. Mode, request numbers and log carry on.
void DriveModel::reconnect()
{
    m_wire.clear();
    m_applicationParser.reset();
    m_bootloaderParser.reset();
    m_lineCut = false;
    faults.cutAtByteCount.reset();
}

void DriveModel::switchMode(DriveMode mode, SimTime now)
{
    m_mode = mode;
    // A frame left half read must not be completed by bytes that arrive after the switch.
    m_applicationParser.reset();
    m_bootloaderParser.reset();
    if (mode == DriveMode::Application) {
        drive.restart(now);
    }
}

std::uint64_t DriveModel::requestCount(DriveMode mode) const
{
    return mode == DriveMode::Application ? m_applicationRequests : m_bootloaderRequests;
}

bool DriveModel::holdIdentifyFromNow(SimTime now)
{
    const std::chrono::milliseconds delay = faults.identifyDelay;
    faults.identifyAnsweredFrom = delay.count() > 0 ? std::optional(now + delay) : std::nullopt;
    return false;
}

bool DriveModel::cutLineAfterSet(SimTime /*now*/)
{
    const std::optional<std::uint64_t> bytes = faults.cutAfterBytes;
    // Turns the relative count into a position in the running total: 40 bytes out and 3 more
    // allowed gives 43. Clearing the switch does not restore a line already cut.
    faults.cutAtByteCount = bytes ? std::optional<std::uint64_t>(m_counts.toTool + *bytes) : std::nullopt;
    if (bytes && *bytes == 0) {
        m_lineCut = true;
    }
    return true;
}

RequestFaults& DriveModel::requestFaults(DriveMode mode)
{
    return mode == DriveMode::Application ? faults.application : faults.bootloader;
}

bool DriveModel::silenced(DriveMode mode) const
{
    const RequestFaults& aimed = mode == DriveMode::Application ? faults.application : faults.bootloader;
    // handleRequest counts before it asks, so request k itself is already silent; the bootloader's
    // echo stops once request k has been counted.
    return aimed.silenceFrom && requestCount(mode) >= *aimed.silenceFrom;
}

void DriveModel::handleByte(std::uint8_t byte, SimTime now)
{
    if (m_mode == DriveMode::Application) {
        if (const auto request = m_applicationParser.feed(byte, now)) {
            handleRequest(*request, now);
        }
        return;
    }
    const BootloaderEvent event = m_bootloaderParser.feed(byte);
    // An echo is neither numbered nor logged, so it does not shift the request numbers that faults
    // aim at.
    if (event.kind == BootloaderEvent::Kind::Echo && !faults.bootloaderSilent && !silenced(m_mode)) {
        send(std::span(&kStx, 1), now);
    } else if (event.kind == BootloaderEvent::Kind::Frame) {
        handleRequest(event.request, now);
    }
}

void DriveModel::handleRequest(const SimulatedRequest& request, SimTime now)
{
    const DriveMode mode = m_mode;
    const std::uint64_t number =
        mode == DriveMode::Application ? ++m_applicationRequests : ++m_bootloaderRequests;
    log(request, number);
    const RequestFaults& aimed = requestFaults(mode);
    if (aimed.hangUpAt == number) {
        m_lineCut = true;
        return;
    }
    if (aimed.ignoreAt == number) {
        return;
    }
    // A start of 5 with 3 requests strikes 5, 6 and 7. Testing number >= *from first keeps the
    // unsigned subtraction from wrapping.
    const auto struck = [number](std::optional<std::uint64_t> from, std::uint64_t requests) {
        return from && number >= *from && number - *from < requests;
    };
    if (mode == DriveMode::Application && struck(faults.noiseAt, faults.noiseRequests)) {
        send(faults.noise, now);
    }
    // Returning before the responder means a silenced request has no effect on the drive either.
    if (silenced(mode)) {
        return;
    }
    const bool corrupt = struck(aimed.corruptAt, aimed.corruptRequests);
    const std::optional<Response> response = mode == DriveMode::Application
                                                 ? m_application.respond(request, now, corrupt)
                                                 : m_bootloader.respond(request, corrupt);
    if (!response) {
        return;
    }
    m_busyUntil = now + response->busy;
    send(response->bytes, m_busyUntil);
    // The reply is already on the wire, which switchMode leaves alone, so it still reaches the
    // tool.
    if (response->switchTo) {
        switchMode(*response->switchTo, now);
    }
}

void DriveModel::send(std::span<const std::uint8_t> bytes, SimTime notBefore)
{
    m_wire.send(bytes, notBefore);
}

void DriveModel::log(const SimulatedRequest& request, std::uint64_t number)
{
    if (m_verbose) {
        std::fprintf(stderr, "%s request %llu: command %02X, %zu payload bytes%s:", modeName(request.mode),
                     static_cast<unsigned long long>(number), request.command, request.payload.size(),
                     request.intact ? "" : ", checksum wrong");
        for (const std::uint8_t byte : request.payload) {
            std::fprintf(stderr, " %02X", byte);
        }
        std::fputc('\n', stderr);
    }
    m_log.push_back(request);
    // Taken before any noise or reply to this request is sent, so only bytes from earlier traffic
    // count.
    m_log.back().bytesStillTowardsTool = m_wire.bytesTowardsTool();
    if (m_log.size() > kMaxLoggedRequests) {
        m_log.pop_front();
    }
}

} // namespace zelvano::sim
