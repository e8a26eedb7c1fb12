#pragma once

#include "sim/SimTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// Every fault switch that is set to one value, in one list: the DriveSimulator setter, the value it
// takes, the field that keeps the value (in FaultSettings), what else setting it does in the
// simulated drive (a DriveModel member: asSet, holdIdentifyFromNow, cutLineAfterSet), and the
// simulator program's option (its argument's name, nullptr for a plain switch, and its help line).
// The setters, the program's options and its help are all made from this list, so a new switch is
// one line here and the code that reads its field.
#define ZELVANO_SIM_FAULT_SWITCHES(X)                                                                        \
    /* Application side */                                                                                   \
    X(setSilent, bool, silent, asSet, "--silent", nullptr, "fault: the application answers nothing")         \
    X(setEcho, bool, echo, asSet, "--echo", nullptr,                                                         \
      "fault: replies carry the command instead of its complement")                                          \
    X(setStatusErrorOnParameter, std::optional<std::uint8_t>, statusErrorParameter, asSet, "--status-error", \
      "NUMBER", "fault: Get/SetParameter of NUMBER answer status 1")                                         \
    X(setStatusErrorOnEveryRequest, bool, statusErrorEveryRequest, asSet, "--status-error-all", nullptr,     \
      "fault: every request answers status 1")                                                               \
    X(setBadChecksumOnParameter, std::optional<std::uint8_t>, badChecksumParameter, asSet, "--bad-checksum", \
      "NUMBER", "fault: GetParameter of NUMBER answers with a wrong checksum")                               \
    /* 10 payload bytes, more than the tool takes. */                                                        \
    X(setOverlongReplyOnParameter, std::optional<std::uint8_t>, overlongParameter, asSet, "--overlong",      \
      "NUMBER", "fault: GetParameter of NUMBER answers 10 payload bytes")                                    \
    /* Counted from the call; 0 turns it off. */                                                             \
    X(setIdentifyDelay, std::chrono::milliseconds, identifyDelay, holdIdentifyFromNow, "--identify-delay",   \
      "MS", "fault: Identify unanswered for MS after the start")                                             \
    /* Bootloader */                                                                                         \
    X(setBootloaderSilent, bool, bootloaderSilent, asSet, "--bootloader-silent", nullptr,                    \
      "fault: the bootloader neither echoes nor answers")                                                    \
    X(setBootloaderCrcErrors, bool, bootloaderCrcErrors, asSet, "--crc-errors", nullptr,                     \
      "fault: bootloader replies carry wrong checksums")                                                     \
    X(setVerifyMismatch, bool, verifyMismatch, asSet, "--verify-mismatch", nullptr,                          \
      "fault: the last verify checksum is one off")                                                          \
    X(setEraseKeepsBlock, std::optional<std::uint64_t>, eraseKeepsBlock, asSet, "--erase-keeps", "WORD",     \
      "fault: erasing the block at word address WORD answers but keeps its words")                           \
    X(setEepromWriteFlaw, std::optional<std::uint8_t>, eepromWriteFlaw, asSet, "--eeprom-flaw", "ADDRESS",   \
      "fault: an EEPROM write keeps the byte at ADDRESS one off")                                            \
    /* Either side: counted from the call, a hang-up; nullopt turns it off. */                               \
    X(cutLineAfterBytes, std::optional<std::uint64_t>, cutAfterBytes, cutLineAfterSet, "--cut-after",        \
      "BYTES", "fault: cut the line after BYTES bytes to the tool")

namespace zelvano::sim {

// The values of the switches in the list above, as they were set; all off by default.
struct FaultSettings {
#define ZELVANO_SIM_FAULT_FIELD(setter, type, field, then, option, argument, help) type field{};
    ZELVANO_SIM_FAULT_SWITCHES(ZELVANO_SIM_FAULT_FIELD)
#undef ZELVANO_SIM_FAULT_FIELD
};

// Faults aimed at request numbers of one mode (counted from 1).
struct RequestFaults {
    std::optional<std::uint64_t> silenceFrom;
    std::optional<std::uint64_t> corruptAt;
    // How many requests from corruptAt on are struck.
    std::uint64_t corruptRequests = 1;
    std::optional<std::uint64_t> hangUpAt;
    // Taken as a damaged request: neither acted on nor answered.
    std::optional<std::uint64_t> ignoreAt;
};

// Every fault of the simulator; all off by default.
struct FaultSwitches : FaultSettings {
    // Where the switches counted from their call stand on the drive's clock and line.
    std::optional<SimTime> identifyAnsweredFrom;
    std::optional<std::uint64_t> cutAtByteCount; // the count of bytes to the tool at which the line is cut

    // Sent in answer to application request noiseAt, ahead of its reply, like line noise.
    std::optional<std::uint64_t> noiseAt;
    // How many requests from noiseAt on get the noise.
    std::uint64_t noiseRequests = 1;
    std::vector<std::uint8_t> noise;
    RequestFaults application;
    RequestFaults bootloader;
};

} // namespace zelvano::sim
