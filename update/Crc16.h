#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvano {

// CRC-16 with the polynomial 0x1021, most significant bit first; reset to 0 it is CRC-16/XMODEM,
// the checksum of the bootloader's frames and of its running flash checksums.
class Crc16 {
public:
    explicit Crc16(std::uint16_t start = 0) : m_value(start) {}
    void reset(std::uint16_t start = 0) { m_value = start; }
    void update(std::uint8_t byte);
    void update(const std::uint8_t* data, std::size_t count);
    [[nodiscard]] std::uint16_t value() const { return m_value; }

private:
    std::uint16_t m_value;
};

} // namespace zelvano
