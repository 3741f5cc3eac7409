#pragma once
// The protocol's fixed byte values, named once for every page.

#include <cstdint>

namespace h7q8 {

constexpr std::uint8_t CLASS_READ = 0x31;  // command byte 1 of a read
constexpr std::uint8_t CLASS_WRITE = 0x21; // command byte 1 of a write
constexpr std::uint8_t CLASS_RESET = 0xF1; // the one-byte reset command
constexpr std::uint8_t ACCEPTED = 0xA0;    // reply byte 1 of an accepted command

// Command codes that several pages send.
constexpr std::uint8_t CODE_DSP = 0x0A;    // DSP register (read / write and store)
constexpr std::uint8_t CODE_EEPROM = 0x0C; // EEPROM word

} // namespace h7q8
