/*
 * Packs and unpacks the two words of a defect slot, with no state of its own. The H word holds h
 * under H_MASK. The V word holds v under V_MASK, the ON, FIX and REV bits, and the cursor
 * selection above CURSOR_SHIFT. Other helpers map EEPROM addresses to rows, pick the search start
 * values, clamp cursor moves, and scale between picture pixels and sensor coordinates.
 */
#include "defectwords.h"

#include <algorithm>

namespace h7q8::defects {

DefectSlot UnpackSlot(std::uint16_t hWord, std::uint16_t vWord)
{
    DefectSlot s;
    s.h = hWord & H_MASK;
    s.v = vWord & V_MASK;
    s.on = (vWord & ON_BIT) != 0;
    s.fix = (vWord & FIX_BIT) != 0;
    s.rev = (vWord & REV_BIT) != 0;
    return s;
}

std::uint16_t PackH(std::uint16_t h)
{
    return h & H_MASK;
}

std::uint16_t PackV(std::uint16_t v, bool on, bool fix, bool rev)
{
    return std::uint16_t((v & V_MASK) | (on ? ON_BIT : 0) | (fix ? FIX_BIT : 0) | (rev ? REV_BIT : 0));
}

int CursorSelection(std::uint16_t vWord)
{
    return vWord >> CURSOR_SHIFT;
}

std::uint16_t WithCursorSelection(std::uint16_t vWord, int selection)
{
    // Keeps the low 12 bits of the word and puts the selection, cut to 4 bits, at CURSOR_SHIFT.
    return std::uint16_t((vWord & 0x0FFF) | ((selection & 0xF) << CURSOR_SHIFT));
}

QChar SlotLetter(int index)
{
    return QChar(char16_t(u'A' + index));
}

int EepRowOf(int address)
{
    const int offset = address - EEP_TABLE_FIRST;
    // The address must be at or after the table start, an even offset, and within one pair per
    // slot. The table start + 4 gives row 2; the table start + 3 gives -1.
    if (offset < 0 || offset % 2 != 0 || offset / 2 >= SLOT_COUNT)
        return -1;
    return offset / 2;
}

std::pair<std::uint16_t, std::uint16_t> SearchStartValues(const QString &resolution, const QString &tv)
{
    const bool hi = resolution == QLatin1String("Hi-Resolution");
    const bool ntsc = tv == QLatin1String("NTSC");
    if (hi)
        return ntsc ? std::pair<std::uint16_t, std::uint16_t>{0x000E, 0x0009}
                    : std::pair<std::uint16_t, std::uint16_t>{0x0010, 0x000E};
    return ntsc ? std::pair<std::uint16_t, std::uint16_t>{0xFFFD, 0x0003}
                : std::pair<std::uint16_t, std::uint16_t>{0x000B, 0x0007};
}

int CursorMoved(int value, long long delta, int highest)
{
    // The sum is taken in long long, so a step at int's limits cannot overflow. The result is
    // clamped to 0..highest.
    return int(std::clamp<long long>(static_cast<long long>(value) + delta, 0, highest));
}

int PictureToSensor(int pixel, int extent, int pictureSize)
{
    if (pictureSize <= 0)
        return 0;
    // A zero-width picture gives 0. Otherwise the product is taken in long long and the division
    // truncates: pixel 100, extent 1000 and size 200 give 500.
    return int(static_cast<long long>(pixel) * extent / pictureSize);
}

int SensorToPicture(int coordinate, int extent, int pictureSize)
{
    // A zero extent maps every coordinate to 0 instead of dividing by zero.
    if (extent == 0)
        return 0;
    return int(static_cast<long long>(coordinate) * pictureSize / extent);
}

} // namespace h7q8::defects
