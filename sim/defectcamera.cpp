/*
 * Simulates the camera's defect correction: a working table edited slot by slot and filled by a
 * search, and a table read and written as word pairs inside the model's EEPROM. answer routes by
 * command code to workingTable or eepTable. A search start computes every find at once with
 * SearchFinds and keeps them in finds. Each report call copies one find into its table slot and
 * into the last even- or odd-line coordinates that the detected read returns. reset drops the
 * finds and the position among them.
 */
#include "defectcamera.h"

#include "defects/defectcodes.h"
#include "link/frame.h"

#include <algorithm>

namespace h7q8::sim {

using namespace defectcodes;

namespace {

std::uint16_t word(const CameraPart::FrameBytes &c, int k)
{
    return std::uint16_t(c[std::size_t(k)] << 8 | c[std::size_t(k + 1)]);
}

// The simulated camera's own word packing, not the tool's HighByte / LowByte
// (protocol.h): kept apart on purpose, so that it stays an independent check.
void putWord(CameraPart::FrameBytes &r, int k, std::uint16_t value)
{
    r[std::size_t(k)] = std::uint8_t(value >> 8);
    r[std::size_t(k + 1)] = std::uint8_t(value & 0xFF);
}

void clearData(CameraPart::FrameBytes &r)
{
    // Bytes below 4 are left as the caller set them and only 4..15 are zeroed, so every reply
    // frame must hold at least 16 bytes.
    for (int k = 4; k <= 15; ++k)
        r[std::size_t(k)] = 0;
}

// Where the simulated sensor's bad pixels lie, before the start offsets.
struct BadPixel {
    std::uint16_t x, y;
    bool fix, rev;
};
// All lie on the smallest picture (511 x 256), so every find lands on the
// sensor picture whatever the resolution and standard.
constexpr BadPixel BAD_PIXELS[] = {
    {0x0123, 0x0045, true, false},
    {0x01B7, 0x00D2, false, true},
    {0x0061, 0x00A0, true, true},
    {0x01E0, 0x0033, false, false},
    {0x00F5, 0x00C8, true, false},
};
// The camera gives its finds the slots in this order: not by position, and
// not filling the table from the top.
constexpr int SLOT_ORDER[] = {3, 1, 7, 2, 12};

} // namespace

std::vector<DefectCamera::Find> DefectCamera::SearchFinds(std::uint16_t startH, std::uint16_t startV)
{
    std::vector<Find> out;
    // The start values act as signed 16-bit offsets, so startH 0xFFFF moves x 0x0123 to 0x0122;
    // the sum is masked, so it wraps instead of going negative.
    const auto dh = std::int16_t(startH), dv = std::int16_t(startV);
    for (std::size_t i = 0; i < std::size(BAD_PIXELS); ++i) {
        const BadPixel &p = BAD_PIXELS[i];
        Find f;
        // Find i gets slot SLOT_ORDER[i]; slot numbers count from 1, and report stores into table
        // index slot - 1.
        f.slot = SLOT_ORDER[i];
        f.x = std::uint16_t((p.x + dh) & defects::H_MASK);
        f.y = std::uint16_t((p.y + dv) & defects::V_MASK);
        f.fix = p.fix;
        f.rev = p.rev;
        out.push_back(f);
    }
    return out;
}

bool DefectCamera::answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply)
{
    if (command[2] == CODE_DEFECT_TABLE)
        return workingTable(command, reply);
    if (command[2] == CODE_EEP_TABLE)
        return eepTable(camera, command, reply);
    return false;
}

void DefectCamera::reset(CameraModel &)
{
    finds.clear();
    current = -1;
}

void DefectCamera::report(FrameBytes &r, int index)
{
    clearData(r);
    // An index of -1 before any search, or finds.size() after the last find, reports not found
    // with byte 4 set to 1.
    if (index < 0 || index >= int(finds.size())) {
        r[4] = 1; // not found
        return;
    }
    const Find &f = finds[std::size_t(index)];
    r[4] = 0;
    r[5] = std::uint8_t(f.slot);
    putWord(r, 6, f.x);
    putWord(r, 8, f.y);
    r[10] = f.fix ? 1 : 0;
    r[11] = f.rev ? 1 : 0;
    // Reporting a find also enters it in the working table, switched on, so the table fills as
    // finds are reported; reporting the same find again rewrites the same slot.
    defects::DefectSlot &slot = table[std::size_t(f.slot - 1)];
    slot = {f.x, f.y, true, f.fix, f.rev};
    // Even and odd lines are tracked apart: with start offset 0, the find at y 0x0045 goes to oddX
    // and oddY.
    if (f.y % 2 == 0) {
        evenX = f.x;
        evenY = f.y;
    } else {
        oddX = f.x;
        oddY = f.y;
    }
}

bool DefectCamera::workingTable(const FrameBytes &c, FrameBytes &r)
{
    const std::uint8_t sub = c[3];
    if (c[1] == CLASS_READ) {
        // Read sub-commands from TABLE_PAGE_0 on select a page. Each page puts WORDS_PER_PAGE
        // words from reply byte 4 on, and each word is a slot's H or V as SlotOfWord and IsHWord
        // decide.
        const int page = sub - TABLE_PAGE_0;
        if (page < 0 || page >= defects::TABLE_PAGES)
            return false;
        clearData(r);
        for (int i = 0; i < defects::WORDS_PER_PAGE; ++i) {
            const int w = page * defects::WORDS_PER_PAGE + i;
            const defects::DefectSlot &s = table[std::size_t(defects::SlotOfWord(w))];
            putWord(r, 4 + 2 * i, defects::IsHWord(w) ? defects::PackH(s.h) : defects::PackV(s));
        }
        return true;
    }
    if (c[1] != CLASS_WRITE)
        return false;
    // For the position and flag writes, byte 4 is the index into table, checked against SLOT_COUNT
    // before use.
    const int s = c[4];
    switch (sub) {
    case SUB_CURSOR_SELECT:
        // The cursor value is capped at SLOT_COUNT rather than refused.
        cursorSlot = std::min<int>(c[4], defects::SLOT_COUNT);
        return true;
    case SUB_POSITION: // of slot s
    case SUB_ON:
    case SUB_FIX:
    case SUB_REV:
        if (s >= defects::SLOT_COUNT) {
            r[1] = NAK;
            return true;
        }
        if (sub == SUB_POSITION) {
            table[std::size_t(s)].h = word(c, 5) & defects::H_MASK;
            table[std::size_t(s)].v = word(c, 7) & defects::V_MASK;
        } else {
            bool defects::DefectSlot::*flag = sub == SUB_ON    ? &defects::DefectSlot::on
                                              : sub == SUB_FIX ? &defects::DefectSlot::fix
                                                               : &defects::DefectSlot::rev;
            table[std::size_t(s)].*flag = c[5] != 0;
        }
        return true;
    case SUB_START:
        // A start clears the on, fix and rev flags of every slot but keeps the positions. It then
        // computes all finds and reports the first.
        for (defects::DefectSlot &slot : table)
            slot.on = slot.fix = slot.rev = false;
        finds = SearchFinds(word(c, 6), word(c, 8));
        current = 0;
        report(r, current);
        return true;
    case SUB_NEXT:
        // current stops at finds.size(), one past the last find, so further next commands keep
        // reporting not found.
        if (current < int(finds.size()))
            ++current;
        report(r, current);
        return true;
    case SUB_RETRY: // the same find again
        report(r, current);
        return true;
    default:
        return false;
    }
}

bool DefectCamera::eepTable(CameraModel &camera, const FrameBytes &c, FrameBytes &r)
{
    const std::uint8_t sub = c[3];
    auto &eeprom = camera.eeprom;
    // cursorWord is the word right after EEP_TABLE_LAST_ROW; a pair write that covers it keeps
    // that word's cursor selection.
    const std::size_t cursorWord = defects::EEP_TABLE_LAST_ROW + 1;
    if (c[1] == CLASS_READ && sub == SUB_PAIR_READ) {
        const std::uint16_t address = word(c, 4);
        clearData(r);
        putWord(r, 4, address);
        // A pair needs both address and address + 1 inside the EEPROM; otherwise the reply is a
        // NAK carrying only the echoed address.
        if (std::size_t(address) + 1 >= eeprom.size()) {
            r[1] = NAK;
            return true;
        }
        putWord(r, 6, eeprom[address]);
        putWord(r, 8, eeprom[address + 1u]);
        return true;
    }
    if (c[1] == CLASS_READ && sub == SUB_DETECTED) {
        clearData(r);
        putWord(r, 4, evenX);
        putWord(r, 6, evenY);
        putWord(r, 10, oddX);
        putWord(r, 12, oddY);
        return true;
    }
    if (c[1] != CLASS_WRITE)
        return false;
    if (sub == SUB_PAIR_WRITE) {
        const std::uint16_t address = word(c, 4);
        if (std::size_t(address) + 1 >= eeprom.size()) {
            r[1] = NAK;
            return true;
        }
        eeprom[address] = word(c, 6);
        std::uint16_t v = word(c, 8);
        // The cursor selection in the "2O" V word is set only by its own command.
        if (address + 1u == cursorWord)
            v = defects::WithCursorSelection(v, defects::CursorSelection(eeprom[cursorWord]));
        eeprom[address + 1u] = v;
        return true;
    }
    if (sub == SUB_CURSOR) {
        // The selection is capped at 15 and merged in by WithCursorSelection, so the word's other
        // bits stay.
        eeprom[cursorWord] = defects::WithCursorSelection(eeprom[cursorWord], std::min<int>(c[4], 15));
        return true;
    }
    if (sub == SUB_ADJUST_SET) {
        adjustSet = c[4];
        return true;
    }
    return false;
}

} // namespace h7q8::sim
