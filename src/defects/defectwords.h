#pragma once
// The defect slot words as the camera keeps them, in the working table and in
// the EEPROM table alike, and the small arithmetic of the cursor. No widgets.

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace h7q8::defects {

constexpr int SLOT_COUNT = 15; // slots A..O

// One defective pixel: its position and its three flags.
struct DefectSlot {
    std::uint16_t h = 0; // 10 bits
    std::uint16_t v = 0; // 9 bits
    bool on = false;
    bool fix = false;
    bool rev = false;
    bool operator==(const DefectSlot &) const = default;
};

constexpr std::uint16_t H_MASK = 0x03FF;
constexpr std::uint16_t V_MASK = 0x01FF;
constexpr std::uint16_t ON_BIT = 0x0200;
constexpr std::uint16_t FIX_BIT = 0x0400;
constexpr std::uint16_t REV_BIT = 0x0800;
constexpr int CURSOR_SHIFT = 12; // cursor selection in the "2O" V word, bits 12-15

// Words to slot: the bits beyond each field are dropped.
DefectSlot UnpackSlot(std::uint16_t hWord, std::uint16_t vWord);
// Slot to words: H in bits 0-9; V in bits 0-8 with ON, FIX, REV in bits 9-11,
// bits 12-15 zero.
std::uint16_t PackH(std::uint16_t h);
std::uint16_t PackV(std::uint16_t v, bool on, bool fix, bool rev);
inline std::uint16_t PackV(const DefectSlot &s) { return PackV(s.v, s.on, s.fix, s.rev); }
// The cursor selection (0 none, 1..15 row "2A".."2O") carried by the "2O" V word.
int CursorSelection(std::uint16_t vWord);
std::uint16_t WithCursorSelection(std::uint16_t vWord, int selection);

// The letter of slot index 0..14.
QChar SlotLetter(int index);

// The EEPROM table: row k has its H word at 0x00C0 + 2k, its V word next.
constexpr std::uint16_t EEP_TABLE_FIRST = 0x00C0;
constexpr std::uint16_t EEP_TABLE_LAST_ROW = 0x00DC; // H word of row "2O"
constexpr std::uint16_t EepHAddress(int row) { return std::uint16_t(EEP_TABLE_FIRST + 2 * row); }
// The row whose H word is at `address`, or -1.
int EepRowOf(int address);

// The working table travels in six pages of five words: H_A, V_A, H_B, ... V_O.
constexpr int TABLE_PAGES = 6;
constexpr int WORDS_PER_PAGE = 5;
// Word w (0..29) belongs to slot w / 2; even words are H words.
constexpr int SlotOfWord(int w) { return w / 2; }
constexpr bool IsHWord(int w) { return w % 2 == 0; }

// The start values of a search, by the exact texts of the resolution and TV labels.
std::pair<std::uint16_t, std::uint16_t> SearchStartValues(const QString &resolution, const QString &tv);

// A cursor coordinate moved by `delta`, kept within 0..highest.
int CursorMoved(int value, long long delta, int highest);
constexpr int CURSOR_X_MAX = 1023;
constexpr int CURSOR_Y_MAX = 511;

// A picture pixel to a sensor coordinate and back, truncating; a zero size or
// extent gives 0 rather than a division by zero.
int PictureToSensor(int pixel, int extent, int pictureSize);
int SensorToPicture(int coordinate, int extent, int pictureSize);

} // namespace h7q8::defects
