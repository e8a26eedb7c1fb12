#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zelvano {

// What the drive's first four program words hold. Only a whole jump (every word programmed, a
// GOTO among them, as the bootloader's entry and the application's own start look) lets the drive
// reach its bootloader after its next reset; anything else is never kept as a copy and never
// written back.
enum class StartWordForm : std::uint8_t {
    WholeJump,
    Erased,           // every word reads as erased flash
    Zero,             // every word is 0
    PartlyProgrammed, // some words erased, some not: a write cut off
    Other,            // programmed, but no jump
};

[[nodiscard]] StartWordForm judgeStartWords(std::span<const std::uint8_t, 8> words);

// How the form is named to the technician (German), as in "teilweise programmiert".
[[nodiscard]] const char* startWordFormText(StartWordForm form);

// The four words as the drive holds them, each as four hex digits: "158A 160A 2F00 0000".
[[nodiscard]] std::string startWordsText(std::span<const std::uint8_t, 8> words);

} // namespace zelvano
