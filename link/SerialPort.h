#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvano {

class ChainCancel;

// The only path between the program and the drive. Protocol code talks to this interface alone, so
// the product port, a recording fake and the simulator's pseudo-terminal are interchangeable.
//
// Reads never wait: they return what is queued at once. Receive loops that find nothing queued call
// waitForInput with a short bound instead of spinning, and keep counting their own time-outs.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device exclusively with 8N1, no flow control, RTS and DTR off. True if the port is
    // open afterwards; true at once, with nothing changed, if it already was.
    [[nodiscard]] virtual bool open(const std::string& device, std::int32_t baudRate) = 0;
    // RTS off, DTR on, then release the port. Always true; does nothing on a closed port.
    virtual bool close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;

    // Writes one byte without checking that the port is open; the count written (0 or 1).
    virtual std::size_t writeByte(std::uint8_t byte) = 0;
    // The count written; 0 without writing if the port is not open.
    virtual std::size_t write(const std::uint8_t* data, std::size_t count) = 0;
    // At most maxCount of the bytes already queued; the rest stay queued. 0 if none or not open.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t maxCount) = 0;
    // Pushes buffered output out to the device.
    virtual bool flush() = 0;

    virtual bool setBreak() = 0;
    virtual bool clearBreak() = 0;
    // Aborts pending transfers and clears both queues.
    virtual bool purge() = 0;

    // Waits up to timeoutMs until input is queued; true when some is. Returns early on input and
    // at once when the port is closed or gone.
    virtual bool waitForInput(int timeoutMs) = 0;

    // The operating system's reason why the last open failed, or why the port is gone, for the
    // technician.
    [[nodiscard]] virtual std::string lastError() const = 0;
    // The line went away while the port was open (an adapter unplugged, a network connection
    // ended); lastError() says how. Cleared by the next open.
    [[nodiscard]] virtual bool gone() const { return false; }

    // Where the port's own long waits (a network port's connection and its server's answers) learn
    // that the chain must stop; a local port has no such waits. None by default.
    virtual void setCancel(ChainCancel* cancel) { (void)cancel; }
    // Whether the port can hold a break and switch the modem lines. A raw TCP port carries the
    // line's bytes alone.
    [[nodiscard]] virtual bool carriesLineSignals() const { return true; }
};

// Every caller opens the drive's line at this rate.
inline constexpr std::int32_t kDriveBaudRate = 19200;

} // namespace zelvano
