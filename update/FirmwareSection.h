#pragma once

#include "update/FirmwareLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvano {

// Every section of the firmware file, and every tag, is AES-256-CBC under the build's firmware key,
// the chain starting from the build's initialisation vector. Lengths are multiples of 16.
void encipherSection(std::span<const std::uint8_t> plaintext, std::uint8_t* ciphertext);
void decipherSection(std::span<const std::uint8_t> ciphertext, std::uint8_t* plaintext);

// The enciphered SHA-1 tag of a section's plaintext: its digest as 40 upper-case hex digits, zero-filled
// to 48 bytes.
[[nodiscard]] SectionTag sectionTag(std::span<const std::uint8_t> plaintext);
[[nodiscard]] bool passesSectionTest(std::span<const std::uint8_t> plaintext, const SectionTag& tag);

} // namespace zelvano
