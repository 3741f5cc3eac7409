#pragma once
// The command codes of the CCD Defect page: the working table, the search and
// the cursor all use code 0x3A; "Adjust Set" belongs to code 0x36.

#include <cstdint>

namespace h7q8::defectcodes {

constexpr std::uint8_t READ = 0x31;
constexpr std::uint8_t WRITE = 0x21;

constexpr std::uint8_t CODE_TABLE = 0x3A;
constexpr std::uint8_t TABLE_PAGE_0 = 0x40; // pages 0x40..0x45
constexpr std::uint8_t SUB_CURSOR_SELECT = 0x01;
constexpr std::uint8_t SUB_POSITION = 0x02;
constexpr std::uint8_t SUB_ON = 0x03;
constexpr std::uint8_t SUB_FIX = 0x10;
constexpr std::uint8_t SUB_REV = 0x11;
constexpr std::uint8_t SUB_START = 0x30;
constexpr std::uint8_t SUB_NEXT = 0x31;
constexpr std::uint8_t SUB_RETRY = 0x32;

constexpr std::uint8_t CODE_EEP = 0x36;
constexpr std::uint8_t SUB_ADJUST_SET = 0x05;

// The answers to "Start", "Next" and "Retry" carry a find.
constexpr bool IsSearchReply(std::uint8_t sub)
{
    return sub == SUB_START || sub == SUB_NEXT || sub == SUB_RETRY;
}

constexpr std::uint8_t High(unsigned v)
{
    return std::uint8_t((v >> 8) & 0xFF);
}
constexpr std::uint8_t Low(unsigned v)
{
    return std::uint8_t(v & 0xFF);
}

} // namespace h7q8::defectcodes
