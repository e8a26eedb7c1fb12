#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelvano::test {

// How the drive's configuration stood after the write.
enum class ConfigurationAfter { AllWritten, PartlyWritten, Unchanged, NeverConnected };

// What one session on a noisy line saw: connect, configuration write, a minute of polling.
struct NoisySessionRun {
    std::uint64_t flippedBits = 0;
    std::uint64_t exchanges = 0;
    std::size_t connects = 0;
    // Requests the exchange sent again.
    std::uint64_t repeats = 0;
    std::int64_t pollingMs = 0;
    ConfigurationAfter configuration = ConfigurationAfter::NeverConnected;
    std::map<std::string, std::size_t> boxes;
    std::vector<std::string> problems;
};

// The window's service (session, exchange, product port, both pages as models) against a fresh
// simulated drive on a line paced at 19200 baud with seeded bit errors, on the wall clock. A
// technician connects until connected, writes a configuration that differs in every value, then
// leaves the operating-data page polling for pollingMs, connecting again whenever the connection is
// lost.
[[nodiscard]] NoisySessionRun runNoisySession(double bitErrorRate, std::uint64_t seed,
                                              std::int64_t pollingMs);

[[nodiscard]] const char* describe(ConfigurationAfter configuration);

} // namespace zelvano::test
