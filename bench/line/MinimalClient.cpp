#include "MinimalClient.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zelvano::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kStx = 0x0F;
constexpr std::uint8_t kEtx = 0x04;
constexpr std::uint8_t kDle = 0x05;
constexpr std::uint8_t kIdentify = 0x3F;
constexpr std::uint8_t kAction = 0x41;
constexpr std::uint8_t kEndConnection = 0x43;
constexpr std::uint8_t kRestartIntoBootloader = 0x39;
constexpr std::uint8_t kReadInfo = 0x00;
constexpr std::uint8_t kRun = 0x08;
constexpr std::uint8_t kInfoAbandon = 0x0D;
constexpr auto kProbeSettle = 200ms;
constexpr auto kBreak = 1000ms;
constexpr auto kRunSettle = 100ms;
constexpr auto kEchoWait = 30ms;
constexpr auto kReplyWait = 5s;

std::uint16_t crc16(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

class Line {
public:
    explicit Line(const std::string& device) : m_fd(::open(device.c_str(), O_RDWR | O_NOCTTY))
    {
        termios settings{};
        if (m_fd >= 0 && ::tcgetattr(m_fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::cfsetspeed(&settings, B19200);
            settings.c_cc[VMIN] = 0;
            settings.c_cc[VTIME] = 0;
            (void)::tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~Line()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    [[nodiscard]] bool opened() const { return m_fd >= 0; }

    void write(const std::vector<std::uint8_t>& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    [[nodiscard]] std::optional<std::uint8_t> read(std::chrono::milliseconds bound) const
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(bound.count())) <= 0) {
            return std::nullopt;
        }
        std::uint8_t byte = 0;
        return ::read(m_fd, &byte, 1) == 1 ? std::optional(byte) : std::nullopt;
    }

    void dropInput() const { (void)::tcflush(m_fd, TCIFLUSH); }

private:
    int m_fd;
};

// Command, length, payload, and a checksum that makes all bytes sum to 0.
std::vector<std::uint8_t> applicationFrame(const SimulatedRequest& request)
{
    std::vector<std::uint8_t> frame{request.command, static_cast<std::uint8_t>(request.payload.size())};
    frame.insert(frame.end(), request.payload.begin(), request.payload.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : frame) {
        sum = static_cast<std::uint8_t>(sum - byte);
    }
    frame.push_back(sum);
    return frame;
}

// STX, the escaped command, parameters and CRC (low byte first), ETX.
std::vector<std::uint8_t> bootloaderFrame(const SimulatedRequest& request)
{
    std::vector<std::uint8_t> content{request.command};
    content.insert(content.end(), request.payload.begin(), request.payload.end());
    const std::uint16_t crc = crc16(content);
    content.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    content.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::vector<std::uint8_t> frame{kStx};
    for (const std::uint8_t byte : content) {
        if (byte == kStx || byte == kEtx || byte == kDle) {
            frame.push_back(kDle);
        }
        frame.push_back(byte);
    }
    frame.push_back(kEtx);
    return frame;
}

// Reply command, status, length, then the payload and the checksum.
bool applicationReply(const Line& line)
{
    std::size_t left = 3;
    for (std::size_t got = 0; got < left; ++got) {
        const std::optional<std::uint8_t> byte = line.read(kReplyWait);
        if (!byte) {
            return false;
        }
        if (got == 2) {
            left += *byte + 1u;
        }
    }
    return true;
}

bool bootloaderReply(const Line& line)
{
    for (;;) {
        const std::optional<std::uint8_t> byte = line.read(kReplyWait);
        if (!byte) {
            return false;
        }
        if (*byte == kDle && !line.read(kReplyWait)) {
            return false;
        }
        if (*byte == kEtx) {
            return true;
        }
    }
}

bool synchronise(const Line& line)
{
    const auto until = Clock::now() + kReplyWait;
    while (Clock::now() < until) {
        line.write({kStx});
        if (line.read(kEchoWait) == kStx) {
            return true;
        }
    }
    return false;
}

bool replayApplication(const Line& line, const SimulatedRequest& request, bool probe)
{
    line.write(applicationFrame(request));
    if (request.command == kEndConnection) {
        return true;
    }
    if (!applicationReply(line)) {
        return false;
    }
    if (probe) {
        std::this_thread::sleep_for(kProbeSettle);
    }
    if (request.command == kAction && request.payload == std::vector<std::uint8_t>{kRestartIntoBootloader}) {
        std::this_thread::sleep_for(kBreak);
    }
    return true;
}

bool replayBootloader(const Line& line, const SimulatedRequest& request)
{
    if (request.command == kReadInfo) {
        line.write({kStx, kReadInfo, 0x00, 0x00, 0x00, kEtx});
        if (!bootloaderReply(line)) {
            line.write({kInfoAbandon});
        }
        return true;
    }
    if (!synchronise(line)) {
        return false;
    }
    line.write(bootloaderFrame(request));
    if (request.command != kRun) {
        return bootloaderReply(line);
    }
    std::this_thread::sleep_for(kRunSettle);
    line.dropInput();
    line.write({kStx});
    (void)line.read(0ms);
    return true;
}

} // namespace

ReplayResult replayRequests(const std::string& device, const std::vector<SimulatedRequest>& requests)
{
    ReplayResult result;
    const Line line(device);
    if (!line.opened()) {
        result.failure = device + " does not open";
        return result;
    }
    const auto start = Clock::now();
    bool first = true;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const SimulatedRequest& request = requests[i];
        if (!request.intact) {
            continue;
        }
        const bool probe = first && request.mode == DriveMode::Application && request.command == kIdentify &&
                           i + 1 < requests.size() && requests[i + 1].command == kAction;
        first = false;
        const bool answered = request.mode == DriveMode::Application ? replayApplication(line, request, probe)
                                                                     : replayBootloader(line, request);
        if (!answered) {
            result.failure = "request " + std::to_string(i) + " got no reply";
            return result;
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

} // namespace zelvano::bench
