// The whole flash write and erase of an 8192-word area, and the two HEX dumps, against an
// in-memory bootloader that answers at once: what the program itself costs, beside the time the
// same bytes take on the wire at 19200 baud (10 bits a byte).
#include "support/FakeClock.h"
#include "support/FakePort.h"
#include "update/BootloaderLink.h"
#include "update/HexDump.h"
#include "update/MemoryImages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

using namespace zelvano;

constexpr double kSecondsPerWireByte = 10.0 / kDriveBaudRate;
// STX, 03 and CRC-16 of it (0x3063), ETX: the bootloader's acknowledgement.
const std::vector<std::uint8_t> kAcknowledge{STX, 0x03, 0x63, 0x30, ETX};
const std::vector<std::uint8_t> kInfo{STX, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x62, 0x24, ETX};

// Echoes every STX and acknowledges every frame, tracking escapes so that an escaped ETX in the
// data does not end a frame early.
class InstantBootloader {
public:
    explicit InstantBootloader(test::FakePort& port) : m_port(port)
    {
        port.onByteWritten = [this](std::uint8_t byte) { onByte(byte); };
    }

private:
    void onByte(std::uint8_t byte)
    {
        if (m_escaped) {
            m_escaped = false;
        } else if (byte == DLE) {
            m_escaped = true;
        } else if (byte == STX) {
            m_port.queueInput({STX});
        } else if (byte == ETX) {
            m_port.queueInput(m_port.written.size() <= 6 ? kInfo : kAcknowledge);
        }
    }

    test::FakePort& m_port;
    bool m_escaped = false;
};

void runLink(benchmark::State& state, bool erase)
{
    test::FakeClock clock;
    test::FakePort port(&clock);
    static_cast<void>(port.open("bench", kDriveBaudRate));
    InstantBootloader peer(port);
    BootloaderLink link(port, clock);
    if (link.readBootloaderInfo() != LinkResult::Ok || link.applicationWords() != 8192) {
        state.SkipWithError("no info");
        return;
    }
    const FlashImage image;
    std::size_t wireBytes = 0;
    for (auto _ : state) {
        port.written.clear();
        const LinkResult result = erase ? link.eraseFlash() : link.writeFlash(image);
        benchmark::DoNotOptimize(result);
        wireBytes = port.written.size();
    }
    state.counters["wire_s"] = static_cast<double>(wireBytes) * kSecondsPerWireByte;
    state.counters["wire_bytes"] = static_cast<double>(wireBytes);
}

void writeFlashWholeArea(benchmark::State& state)
{
    runLink(state, false);
}

void eraseFlashWholeArea(benchmark::State& state)
{
    runLink(state, true);
}

void hexDumpBothImages(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "zelvano-bench-hexdump";
    std::filesystem::create_directories(folder);
    const FlashImage flash;
    const EepromImage eeprom;
    for (auto _ : state) {
        const int first = writeHexDump(folder, kFirmwareDumpName, false, kHexFlashRecord, 16, flash.bytes);
        const int second = writeHexDump(folder, kFirmwareDumpName, true, kHexEepromRecord, 16, eeprom.bytes);
        benchmark::DoNotOptimize(first + second);
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(writeFlashWholeArea)->Unit(benchmark::kMillisecond);
BENCHMARK(eraseFlashWholeArea)->Unit(benchmark::kMillisecond);
BENCHMARK(hexDumpBothImages)->Unit(benchmark::kMillisecond);

} // namespace
