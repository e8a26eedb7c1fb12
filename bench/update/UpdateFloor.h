#pragma once

#include "sim/DriveSimulator.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvano::bench {

// What one whole update put on the line and asked of the drive, read off the simulator after it.
struct UpdateTraffic {
    WireCounts wire;
    std::uint64_t eraseRequests = 0;
    std::uint64_t flashBlocksWritten = 0;
    std::uint64_t eepromChunks = 0;
    std::uint64_t runCommands = 0;
    // The bootloader echoes every STX, also the one that opens a frame; that echo travels back while
    // the rest of the request is still on its way, so its byte time overlaps the request's.
    std::uint64_t echoesUnderRequests = 0;
    // Times the line turned towards the tool: every reply, and every synchronising echo before a
    // bootloader request (the info request is sent without one, the run command gets no reply).
    std::uint64_t turnarounds = 0;
    // Bytes to the drive beyond its requests' frames, one synchronising STX before each
    // bootloader request but the info request, and the STX after each run command that looks for
    // the bootloader's echo: 0 unless the tool wastes the line (repeated STX, stray bytes).
    std::int64_t bytesBeyondRequests = 0;
};

// Counts the intact requests the drive received, by kind, beside the bytes that crossed the line.
[[nodiscard]] UpdateTraffic trafficOf(const std::vector<SimulatedRequest>& requests, WireCounts wire);

// One term of the floor: what it is, how many times, and its time in seconds.
struct FloorTerm {
    std::string what;
    std::uint64_t count;
    double seconds;
};

// The least time the update can take on this line. The protocol is request and reply: the drive
// answers only after a whole request, the tool sends the next only after the whole reply, and a
// synchronising STX goes out only after the echo of the one before. So the two directions carry
// bytes at once only while the echo of a frame's opening STX comes back under the rest of its
// request: the byte times of both directions add up, less those echoes. The drive's busy times and
// the procedure's fixed waits come on top.
[[nodiscard]] std::vector<FloorTerm> floorTerms(const UpdateTraffic& traffic, const BootTimings& timings);
[[nodiscard]] double floorSeconds(const std::vector<FloorTerm>& terms);

// The most an adapter holding bytes for latency can add: one hold per turnaround towards the tool
// (each synchronising echo, each reply). Not part of the floor; it shows where a gap comes from.
[[nodiscard]] double adapterHoldSeconds(const UpdateTraffic& traffic, std::chrono::milliseconds latency);

} // namespace zelvano::bench
