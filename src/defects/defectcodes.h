#pragma once
// The sub-codes of the defect pages' two commands, shared with the simulated
// camera: the working table, the search and the cursor all use CODE_DEFECT_TABLE;
// "Adjust Set" and the Kizu page's EEPROM table use CODE_EEP_TABLE.

#include "../link/protocol.h"

#include <cstdint>

namespace h7q8::defectcodes {

// CODE_DEFECT_TABLE
constexpr std::uint8_t TABLE_PAGE_0 = 0x40; // pages 0x40..0x45
constexpr std::uint8_t SUB_CURSOR_SELECT = 0x01;
constexpr std::uint8_t SUB_POSITION = 0x02;
constexpr std::uint8_t SUB_ON = 0x03;
constexpr std::uint8_t SUB_FIX = 0x10;
constexpr std::uint8_t SUB_REV = 0x11;
constexpr std::uint8_t SUB_START = 0x30;
constexpr std::uint8_t SUB_NEXT = 0x31;
constexpr std::uint8_t SUB_RETRY = 0x32;

// CODE_EEP_TABLE
constexpr std::uint8_t SUB_DETECTED = 0x02;   // the last two detected positions
constexpr std::uint8_t SUB_ADJUST_SET = 0x05;
constexpr std::uint8_t SUB_PAIR_READ = 0x12;  // two EEPROM words
constexpr std::uint8_t SUB_PAIR_WRITE = 0x17;
constexpr std::uint8_t SUB_CURSOR = 0x18;     // cursor selection in the EEPROM table

// The answers to "Start", "Next" and "Retry" carry a find.
constexpr bool IsSearchReply(std::uint8_t sub)
{
    return sub == SUB_START || sub == SUB_NEXT || sub == SUB_RETRY;
}

} // namespace h7q8::defectcodes
