#pragma once

#include <array>
#include <cstdint>

namespace zelvano {

// Request commands of the running drive firmware, one ASCII sign each.
namespace command {
inline constexpr std::uint8_t Identify = 0x3F;      // '?'
inline constexpr std::uint8_t Action = 0x41;        // 'A'
inline constexpr std::uint8_t EndConnection = 0x43; // 'C'
inline constexpr std::uint8_t GetParameter = 0x47;  // 'G'
inline constexpr std::uint8_t SetParameter = 0x53;  // 'S'

// The drive answers every command with its bitwise complement (0x47 -> 0xB8).
[[nodiscard]] constexpr std::uint8_t replyTo(std::uint8_t code)
{
    return static_cast<std::uint8_t>(~code);
}
} // namespace command

// Payload byte of the Action command, ASCII digits.
namespace action {
inline constexpr std::uint8_t Open = 0x32;            // "Auf"
inline constexpr std::uint8_t Close = 0x33;           // "Zu"
inline constexpr std::uint8_t Stop = 0x34;            // "Stop"
inline constexpr std::uint8_t Ventilate = 0x35;       // "Lüften"
inline constexpr std::uint8_t PositionReset = 0x36;   // "Positions-Reset"
inline constexpr std::uint8_t MasterReset = 0x37;     // "Master-Reset"
inline constexpr std::uint8_t Reset = 0x38;           // "Reset"
inline constexpr std::uint8_t EnterBootloader = 0x39; // restart into the bootloader for an update
} // namespace action

// Parameter numbers. Reads give payload byte 0 = the number, the value little-endian from byte 1.
namespace parameter {
inline constexpr std::uint8_t Speed = 0x14;               // 8 bit, "Geschwindigkeit"
inline constexpr std::uint8_t VentilationDuration = 0x15; // 16 bit, "Lüftungsdauer"
inline constexpr std::uint8_t TiltWidth = 0x16;           // 8 bit, "Kippweite"
inline constexpr std::uint8_t AcousticSignals = 0x17;     // 8 bit, "Akustische Signale"
inline constexpr std::uint8_t ConnectCheck = 0x18;        // 8 bit, read at connect for its success only
inline constexpr std::uint8_t EndPositionClosed = 0x19;   // 8 bit, "Endlage Zu"
inline constexpr std::uint8_t EndPositionOpen = 0x1A;     // 8 bit, "Endlage Auf"
inline constexpr std::uint8_t LastError = 0x1C;           // 8 bit, "Letzter Fehler"
inline constexpr std::uint8_t CycleCounter = 0x1D;        // 24 bit, "Zyklenzähler"
inline constexpr std::uint8_t OperatingData = 0x1F;       // the operating-data block
inline constexpr std::uint8_t CurrentLimit = 0x20;        // 16 bit, "Strombegrenzung"

// A configuration value is written under its read number plus this offset.
inline constexpr std::uint8_t kWriteOffset = 0x14;
inline constexpr std::uint8_t SetSpeed = Speed + kWriteOffset;                             // 0x28, 1 byte
inline constexpr std::uint8_t SetVentilationDuration = VentilationDuration + kWriteOffset; // 0x29, 2 bytes
inline constexpr std::uint8_t SetTiltWidth = TiltWidth + kWriteOffset;                     // 0x2A, 1 byte
inline constexpr std::uint8_t SetAcousticSignals = AcousticSignals + kWriteOffset;         // 0x2B, 1 byte
} // namespace parameter

// The GetParameter payload that asks for the operating-data block.
inline constexpr std::array<std::uint8_t, 2> kOperatingDataRequest = {parameter::OperatingData, 0x00};

// Receive capacities: 5 payload bytes for every reply but the operating-data block, which has 9.
inline constexpr std::uint8_t kReplyCapacity = 8;
inline constexpr std::uint8_t kOperatingDataCapacity = 12;

} // namespace zelvano
