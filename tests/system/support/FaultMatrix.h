#pragma once

#include "ReferenceUpdate.h"
#include "service/FirmwareUpdate.h"
#include "sim/DriveSimulator.h"
#include "update/MemoryImages.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zelvano::test {

enum class Fault { Silence, Corrupt, HangUp };

// Where the second update runs: in the same program, which remembers what the first one learnt,
// or in a new one with nothing in memory, which has only what the first kept in the state folder.
enum class Retry { SameProgram, FreshProgram };

// One kind of request of a whole update, as the simulator numbers its requests. Its requests are
// shared out among parts cases, each taking every parts-th of them, so that no case runs long.
struct RequestKind {
    const char* name;
    DriveMode mode;
    std::uint8_t command;
    std::size_t parts;
    // The EEPROM's reads after its write.
    bool readBack = false;
};

// The share of one case: part (from 0) of the requests of a kind.
struct RequestShare {
    RequestKind kind;
    std::size_t part;
};

// What one run of the matrix saw: the box the update showed, and every way it fell short.
struct FaultRun {
    std::string message;
    bool retrySucceeded = false;
    std::vector<std::string> problems;
};

// Whole updates of a simulated drive with a fault aimed at one request, each followed by a second
// update from the same file on the same drive. Every run starts with an empty state folder.
class FaultMatrix {
public:
    explicit FaultMatrix(std::filesystem::path scratch);

    [[nodiscard]] const ReferenceUpdate& reference() const { return m_reference; }
    // The share's requests among every request, or among every stride-th one together with the
    // first and last of each run of a kind.
    [[nodiscard]] std::vector<RequestSlot> selection(std::size_t stride, const RequestShare& share) const;
    // The requests of the uninterrupted update that are of no kind the matrix knows, and so in no
    // case's share.
    [[nodiscard]] std::vector<RequestSlot> unknownRequests() const;
    [[nodiscard]] FaultRun run(Fault fault, const RequestSlot& slot, Retry retry) const;

private:
    std::filesystem::path m_scratch;
    ReferenceUpdate m_reference;
};

// Every part of every kind of request a whole update sends, in the order it sends them.
[[nodiscard]] std::vector<RequestShare> requestShares();

// "bootloader request 37 (03)": for failure texts.
[[nodiscard]] std::string describe(const RequestSlot& slot);

// Counts of the boxes seen and of retries that succeeded over a set of runs.
struct MatrixTally {
    std::size_t runs = 0;
    std::size_t retriesSucceeded = 0;
    std::map<std::string, std::size_t> messages;
    void add(const FaultRun& run);
    [[nodiscard]] std::string summary(const std::string& title) const;
};

} // namespace zelvano::test
