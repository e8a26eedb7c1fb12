#pragma once

#include <array>
#include <cstdint>

namespace zelvano {

// The acoustic-signal flags: one bit per event the drive announces with a sound, each shown by a
// check box. Hidden boxes still carry their bit, so a hidden bit read from the drive goes back unchanged.
struct SignalBit {
    int bit;
    std::uint8_t mask;
    int controlId;
    const char* caption; // UTF-8
    bool visible;
};

inline constexpr std::size_t kSignalBitCount = 8;

inline constexpr std::array<SignalBit, kSignalBitCount> signalBitTable = {{
    {0, 0x01, 1018, "Lüftungsfunktion gestartet", true},
    {1, 0x02, 1020, "Endlage ZU eingelernt", true},
    {2, 0x04, 1025, "Unbekannte Position", false},
    {3, 0x08, 1021, "Umschaltung Geschwindigkeit", true},
    {4, 0x10, 1022, "Positions Reset", true},
    {5, 0x20, 1023, "Master Reset", false},
    {6, 0x40, 1024, "Kalibriervorgang", false},
    {7, 0x80, 1040, "Selbsttest", false},
}};

} // namespace zelvano
