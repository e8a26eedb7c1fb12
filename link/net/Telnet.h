#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::net::telnet {

// The telnet command bytes this client reads and writes.
inline constexpr std::uint8_t IAC = 255;
inline constexpr std::uint8_t DONT = 254;
inline constexpr std::uint8_t DO = 253;
inline constexpr std::uint8_t WONT = 252;
inline constexpr std::uint8_t WILL = 251;
inline constexpr std::uint8_t SB = 250;
inline constexpr std::uint8_t SE = 240;

// The options it knows.
inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;

// Appends data with every 0xFF doubled, as the stream carries it.
void appendEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data);
// Appends IAC verb option.
void appendOption(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option);
// Appends IAC SB option payload IAC SE, the payload escaped.
void appendSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t option,
                          std::span<const std::uint8_t> payload);

} // namespace zelvano::net::telnet
