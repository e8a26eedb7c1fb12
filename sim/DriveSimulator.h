#pragma once

#include "sim/FaultSwitches.h"
#include "update/MemoryImages.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvano {

// Which of its two programs the simulated drive is running.
enum class DriveMode { Application, Bootloader };

// How the line between adapter and tool behaves. The default is an ideal line: no pacing, no latency.
struct WireOptions {
    // 19200 baud, 10 bits a byte, in both directions: 521 us a byte.
    bool throttle = false;
    // Bytes travelling to the tool are held like a USB-serial adapter does: until this much time has
    // passed since the first held byte, or 62 bytes are held. 0 = handed on at once.
    std::chrono::milliseconds adapterLatency{0};
    // Probability that any one bit of a character (start, data and stop bits) arrives flipped, in
    // both directions; 0 = no errors. The same seed gives the same errors.
    double bitErrorRate = 0.0;
    std::uint64_t noiseSeed = 1;
    // A slower line when throttled (a drive behind a long or slow link): each byte takes
    // slowdown times as long; 16 is 1200 baud.
    int slowdown = 1;
};

// How long the bootloader is busy before it answers. All 0 by default so tests run fast.
struct BootTimings {
    std::chrono::microseconds eraseBlock{0};
    std::chrono::microseconds writeBlock{0};
    std::chrono::microseconds eepromChunk{0};
    // Figures of a real drive: 2 ms erase, 2 ms write per block, 5 ms per EEPROM chunk.
    [[nodiscard]] static BootTimings realistic();
};

// How the application side finds the start of a request after stray bytes (the STX the tool sends
// to see whether the bootloader still answers, the 0x0D after a failed info request). What a real
// drive does is not written down, so both plausible rules are offered.
enum class FrameSync {
    // Any byte starts a frame, and a pause of more than 100 ms between two bytes drops a partial
    // one: a stray byte just before a request makes the drive miss that request.
    PauseEndsFrame,
    // A byte that is no command code cannot start a frame and is dropped at once; a partial frame
    // is still dropped after the same pause.
    CommandStartsFrame,
};

struct DriveSimulatorOptions {
    // The one to three characters the drive identifies itself with; more are cut to three.
    std::string version = "V21";
    // Start in the bootloader, like a drive left there by an interrupted update.
    bool startInBootloader = false;
    // An EEPROM of all 0xFF instead of a programmed drive's content.
    bool blankEeprom = false;
    // What the bootloader reports; the words at and above it hold the bootloader.
    std::uint16_t applicationWords = 7936;
    // Time of a full travel between the end positions.
    std::chrono::milliseconds travelTime{3000};
    // How long the ventilation keeps the sash tilted before it closes again.
    std::chrono::milliseconds ventilationTime{8000};
    FrameSync frameSync = FrameSync::PauseEndsFrame;
    WireOptions wire;
    BootTimings bootTimings;
    // Log every received request to stderr.
    bool verbose = false;
};

// One request frame as the drive received it. For the bootloader, command is the first content byte
// and payload the rest without the two checksum bytes.
struct SimulatedRequest {
    DriveMode mode = DriveMode::Application;
    std::uint8_t command = 0;
    std::vector<std::uint8_t> payload;
    // The frame's checksum was right (the drive answers only such frames).
    bool intact = false;
    // Bytes the drive had sent that had not reached the tool yet when this request arrived. Above 0
    // the tool asked before the answer to its last request was in.
    std::size_t bytesStillTowardsTool = 0;
};

// Bytes that crossed the line so far, for benchmarks that compare against the wire's floor.
struct WireCounts {
    std::uint64_t toTool = 0;
    std::uint64_t fromTool = 0;
    // Bits the line flipped, and characters dropped for a flipped stop bit, both directions.
    std::uint64_t flippedBits = 0;
    std::uint64_t framingErrors = 0;
};

// A Vexlo Drive on a pseudo-terminal: the application's frame protocol and the bootloader, served
// from a thread of its own. The tool opens slavePath(). Every operation is safe to call from any
// thread while the simulator runs, so tests flip fault switches and read state on the fly.
//
// Requests are numbered per mode from 1 on (requestCount(mode) + 1 is the next one); the faults
// aimed at request k use that number. Every complete frame counts, intact or not.
class DriveSimulator {
public:
    explicit DriveSimulator(DriveSimulatorOptions options = {});
    ~DriveSimulator();
    DriveSimulator(const DriveSimulator&) = delete;
    DriveSimulator& operator=(const DriveSimulator&) = delete;

    // Opens the pseudo-terminal (if not yet open) and starts serving it. False, with lastError(),
    // if the terminal cannot be had.
    [[nodiscard]] bool start();
    // Stops serving and joins the thread. The device stays, but nothing answers any more.
    void stop();
    // Closes the terminal: the device path vanishes like an unplugged adapter. start() opens a new one.
    void hangUp();
    [[nodiscard]] bool isRunning() const;
    // The device the tool opens, e.g. "/dev/pts/3"; empty before start() and after a hang-up.
    [[nodiscard]] std::string slavePath() const;
    [[nodiscard]] std::string lastError() const;

    // --- The drive's state ---
    [[nodiscard]] DriveMode mode() const;
    void setMode(DriveMode mode);
    // Parameters 0x14-0x20 as GetParameter reports them (width per parameter; 0 for unknown numbers).
    [[nodiscard]] std::uint32_t parameter(std::uint8_t number) const;
    // Sets a readable parameter 0x14-0x20; other numbers are ignored.
    void setParameter(std::uint8_t number, std::uint32_t value);
    // The 9-byte operating-data block as the drive would send it now.
    [[nodiscard]] std::array<std::uint8_t, 9> operatingData() const;
    void setVersion(const std::string& version);
    [[nodiscard]] std::uint16_t applicationWords() const;
    // Any value is taken (even ones outside the flash), so the tool's range check can be tested.
    void setApplicationWords(std::uint16_t words);
    [[nodiscard]] FlashImage flash() const;
    void setFlash(const FlashImage& image);
    [[nodiscard]] EepromImage eeprom() const;
    void setEeprom(const EepromImage& image);

    // --- What the drive received ---
    [[nodiscard]] std::uint64_t requestCount(DriveMode mode) const;
    [[nodiscard]] std::vector<SimulatedRequest> requests() const;
    void clearRequests();
    [[nodiscard]] WireCounts wireCounts() const;

    // --- Faults ---
    // One setter for each switch of ZELVANO_SIM_FAULT_SWITCHES (sim/FaultSwitches.h), named there.
#define ZELVANO_SIM_FAULT_SETTER(setter, type, field, then, option, argument, help) void setter(type value);
    ZELVANO_SIM_FAULT_SWITCHES(ZELVANO_SIM_FAULT_SETTER)
#undef ZELVANO_SIM_FAULT_SETTER
    // These bytes go out when application request k (and each of the requests - 1 after it) has
    // arrived, before its reply (if any): noise that the tool reads as the start of the reply. Works
    // also while the drive is silenced.
    void injectBeforeReplyTo(std::uint64_t k, std::vector<std::uint8_t> bytes, std::uint64_t requests = 1);
    // From request k of this mode on, no replies.
    void silenceFromRequest(DriveMode mode, std::optional<std::uint64_t> k);
    // The reply to request k of this mode has one byte flipped.
    void corruptReplyToRequest(DriveMode mode, std::optional<std::uint64_t> k);
    // The same for request k and each of the requests - 1 after it.
    void corruptRepliesFrom(DriveMode mode, std::uint64_t k, std::uint64_t requests);
    // Request k of this mode is not answered; the line is cut instead.
    void hangUpAtRequest(DriveMode mode, std::optional<std::uint64_t> k);
    // Request k of this mode is neither acted on nor answered, as a request damaged on the line.
    void ignoreRequest(DriveMode mode, std::optional<std::uint64_t> k);
    // Bit errors on the line from now on, as WireOptions::bitErrorRate; 0 gives a clean line.
    void setBitErrors(double rate, std::uint64_t seed);
    // Every fault switch off.
    void clearFaults();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zelvano
