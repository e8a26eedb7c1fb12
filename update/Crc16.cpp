#include "Crc16.h"

#include <array>

namespace zelvano {
namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

void Crc16::update(std::uint8_t byte)
{
    m_value = static_cast<std::uint16_t>(kTable[((m_value >> 8) ^ byte) & 0xFF] ^ (m_value << 8));
}

void Crc16::update(const std::uint8_t* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        update(data[i]);
    }
}

} // namespace zelvano
