#include "UpdateFloor.h"

#include "link/SerialPort.h"
#include "update/BootFrames.h"
#include "update/Crc16.h"

#include <algorithm>
#include <numeric>

namespace zelvano::bench {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr double kSecondsPerWireByte = 10.0 / kDriveBaudRate;
// The procedure's own waits: the application settles after the probe, the break restarts the drive
// into its bootloader, each run command is given time to take effect, and after each the tool waits
// out its bound (one byte time and an adapter's latency) for an echo that the started application
// never sends.
constexpr Seconds kProbeSettle{0.200};
constexpr Seconds kBreak{1.000};
constexpr Seconds kRunSettle{0.100};
constexpr Seconds kStartEchoBound{0.017};
// The block count of a write request sits after the address and the two zero bytes.
constexpr std::size_t kWriteBlocksOffset = 4;

// Echoes and replies one bootloader request brings back.
std::uint64_t turnaroundsOf(BootCommand command)
{
    switch (command) {
    case BootCommand::ReadInfo:       // sent without synchronising
    case BootCommand::RunApplication: // synchronised, never answered
        return 1;
    default:
        return 2;
    }
}

// The bytes of a request frame as the tool puts it on the line.
std::uint64_t frameBytes(const SimulatedRequest& request)
{
    if (request.mode == DriveMode::Application) {
        // Command, length, payload, checksum.
        return request.payload.size() + 3;
    }
    std::vector<std::uint8_t> content{request.command};
    content.insert(content.end(), request.payload.begin(), request.payload.end());
    Crc16 crc;
    crc.update(content.data(), content.size());
    content.push_back(static_cast<std::uint8_t>(crc.value() & 0xFF));
    content.push_back(static_cast<std::uint8_t>(crc.value() >> 8));
    const auto escaped = std::count_if(content.begin(), content.end(), [](std::uint8_t byte) {
        return byte == STX || byte == ETX || byte == DLE;
    });
    // STX, the escaped content and checksum, ETX.
    return content.size() + static_cast<std::uint64_t>(escaped) + 2;
}

// Lone STX bytes the protocol asks for around one bootloader request.
std::uint64_t loneStxOf(BootCommand command)
{
    switch (command) {
    case BootCommand::ReadInfo: // sent without synchronising
        return 0;
    case BootCommand::RunApplication: // synchronised, then one STX to look for an echo
        return 2;
    default:
        return 1;
    }
}

} // namespace

UpdateTraffic trafficOf(const std::vector<SimulatedRequest>& requests, WireCounts wire)
{
    UpdateTraffic traffic{wire};
    auto expectedBytes = std::uint64_t{0};
    for (const SimulatedRequest& request : requests) {
        if (!request.intact) {
            continue;
        }
        expectedBytes += frameBytes(request);
        if (request.mode == DriveMode::Application) {
            ++traffic.turnarounds;
            continue;
        }
        ++traffic.echoesUnderRequests;
        const auto command = static_cast<BootCommand>(request.command);
        traffic.turnarounds += turnaroundsOf(command);
        expectedBytes += loneStxOf(command);
        switch (command) {
        case BootCommand::EraseFlash:
            ++traffic.eraseRequests;
            break;
        case BootCommand::WriteFlash:
            traffic.flashBlocksWritten +=
                request.payload.size() > kWriteBlocksOffset ? request.payload[kWriteBlocksOffset] : 0;
            break;
        case BootCommand::WriteEeprom:
            ++traffic.eepromChunks;
            break;
        case BootCommand::RunApplication:
            ++traffic.runCommands;
            break;
        default:
            break;
        }
    }
    traffic.bytesBeyondRequests =
        static_cast<std::int64_t>(wire.fromTool) - static_cast<std::int64_t>(expectedBytes);
    return traffic;
}

std::vector<FloorTerm> floorTerms(const UpdateTraffic& traffic, const BootTimings& timings)
{
    const auto times = [](std::uint64_t count, auto each) {
        return static_cast<double>(count) * Seconds(each).count();
    };
    const std::uint64_t runs = traffic.runCommands;
    return {
        {"bytes to the drive (10 bits at 19200 baud)", traffic.wire.fromTool,
         static_cast<double>(traffic.wire.fromTool) * kSecondsPerWireByte},
        {"bytes to the tool (10 bits at 19200 baud)", traffic.wire.toTool,
         static_cast<double>(traffic.wire.toTool) * kSecondsPerWireByte},
        {"less: echoes of a frame's STX, under the request", traffic.echoesUnderRequests,
         -static_cast<double>(traffic.echoesUnderRequests) * kSecondsPerWireByte},
        {"flash erase per block", traffic.eraseRequests, times(traffic.eraseRequests, timings.eraseBlock)},
        {"flash write per block", traffic.flashBlocksWritten,
         times(traffic.flashBlocksWritten, timings.writeBlock)},
        {"EEPROM write per chunk", traffic.eepromChunks, times(traffic.eepromChunks, timings.eepromChunk)},
        {"settling after the probe", 1, Seconds(kProbeSettle).count()},
        {"break into the bootloader", 1, Seconds(kBreak).count()},
        {"settling after each run command", runs, times(runs, kRunSettle)},
        {"echo bound after each run command", runs, times(runs, kStartEchoBound)},
    };
}

double floorSeconds(const std::vector<FloorTerm>& terms)
{
    return std::accumulate(terms.begin(), terms.end(), 0.0,
                           [](double sum, const FloorTerm& term) { return sum + term.seconds; });
}

double adapterHoldSeconds(const UpdateTraffic& traffic, std::chrono::milliseconds latency)
{
    return static_cast<double>(traffic.turnarounds) * Seconds(latency).count();
}

} // namespace zelvano::bench
