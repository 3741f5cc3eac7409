#pragma once
// The Debug page's rules that need no widget: the register list, the masked
// step of a register field, the free command's digit pairing, the EEPROM
// address and data steps, and the text of a RAM dump and an area table.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace h7q8::debug {

// Registers 0x00..0xF6; item index = register number.
constexpr int DSP_REGISTER_COUNT = 247;
// The register list, item texts in order ("40 TG MODE", ...).
const QStringList &DspRegisterItems();
// The register an item names: its first two characters as hexadecimal; -1 if they are not.
int DspItemRegister(const QString &item);

// The value of a hexadecimal field: upper-cased, digits only, empty is 0; -1
// for any other character.
int FieldValue(const QString &text);
// A field's value as it is sent: all ones (0xFFFF) for a text that is not hexadecimal.
std::uint16_t FieldWord(const QString &text);
std::uint8_t FieldByte(const QString &text);

// One step of the bits of `mask` in `data`: the field counts up or down by its
// lowest bit, wrapping inside the field; bits outside the mask stay. Mask 0
// gives `data`.
std::uint16_t MaskedStep(std::uint16_t data, std::uint16_t mask, bool up);

// EEPROM words 0x000..0x3FF.
constexpr int EEPROM_WORDS = 0x400;
// The address spin: up from 0x3FF (or from anything not an EEPROM address)
// gives 0x000, down from 0x000 (or from anything not an EEPROM address) gives 0x3FF.
int EepromAddressStep(int address, bool up);
// The data spin: 16 bits, 0xFFFF + 1 = 0x0000.
std::uint16_t WordStep(std::uint16_t value, bool up);

// Command bytes 1..14 of the free command line. A hexadecimal digit opens a
// byte or completes the open one; any other character closes an open
// one-digit byte and is skipped. Digits past the 14th byte are not taken.
constexpr int FREE_COMMAND_BYTES = 14;
std::array<std::uint8_t, FREE_COMMAND_BYTES> PairCommandDigits(const QString &text);

// RAM that the camera lets the page read and write.
constexpr int RAM_FIRST = 0xEE00;
constexpr int RAM_LAST = 0xFFFF;
constexpr int RAM_BUFFER = 256;
constexpr int RAM_LINE = 16;

// Dump lines of `count` bytes of `bytes` (at most what `bytes` holds): 16 to a
// line, each as two digits and a space; the last line holds only what is left.
QStringList RamDumpLines(std::span<const std::uint8_t> bytes, int count);
// The address column of that dump: one line per dump line, the start address
// plus 16 per line, four digits, up to the last address there is.
QStringList RamAddressLines(int start, int count);

// Area sampling: 48 values shown as 6 lines of 8, each four digits and a space.
constexpr int AREA_VALUES = 48;
QStringList AreaTableLines(std::span<const std::uint16_t, AREA_VALUES> values);

} // namespace h7q8::debug
