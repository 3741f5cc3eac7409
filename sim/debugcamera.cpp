#include "debugcamera.h"

#include "link/frame.h"
#include "link/protocol.h"

namespace h7q8::sim {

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

// Keeps bytes 1..first-1 of the echo and zeroes the rest.
void clearFrom(CameraPart::FrameBytes &r, int first)
{
    for (std::size_t k = std::size_t(first); k < r.size(); ++k)
        r[k] = 0;
}

} // namespace

DebugCamera::DebugCamera()
{
    for (int a = 0; a < EEPROM2_WORDS; ++a)
        eeprom2[std::size_t(a)] = InitialEeprom2Word(a);
    for (int a = RAM_FIRST; a <= 0xFFFF; ++a)
        ram(a) = InitialRamByte(a);
    for (int n = 0; n < AREA_VALUES; ++n)
        area[std::size_t(n)] = InitialAreaValue(n);
}

bool DebugCamera::answer(CameraModel &camera, const FrameBytes &c, FrameBytes &r)
{
    if (c[1] != CLASS_READ && c[1] != CLASS_WRITE)
        return false;
    const bool write = c[1] == CLASS_WRITE;
    switch (c[2]) {
    case CODE_DSP:
    case CODE_DSP_NO_STORE:
        return dsp(camera, c);
    case CODE_EEPROM:
    case CODE_EEPROM_WORKING:
        return eeprom(camera, c, r);
    case CODE_EEPROM2:
        return secondEeprom(c, r);
    case CODE_RAM:
        return ramCommand(c, r);
    case CODE_AREA:
        return areaRead(c, r);
    case CODE_OSD:
        return osd(c, r);
    case CODE_MOTOR:
        return motor(c, r);
    case CODE_SAVE:
        if (!write)
            return false;
        ++saves;
        clearFrom(r, 3);
        return true;
    case CODE_PRESET:
        if (!write || c[3] != 0x01)
            return false; // the preset switch itself is the model's
        ++presetSaves;
        clearFrom(r, 4);
        return true;
    default:
        return false;
    }
}

void DebugCamera::reset(CameraModel &camera)
{
    for (const auto &[reg, stored] : unstoredRegisters)
        camera.dsp[std::size_t(reg)] = stored;
    unstoredRegisters.clear();
    workingEeprom.clear();
    zoomMotor = focusMotor = 0;
}

// The model reads and writes the registers; this part only remembers what a
// write without storing replaced, for the next reset.
bool DebugCamera::dsp(CameraModel &camera, const FrameBytes &c)
{
    if (c[1] != CLASS_WRITE)
        return false;
    const int reg = c[3];
    if (c[2] == CODE_DSP_NO_STORE)
        unstoredRegisters.try_emplace(reg, camera.dsp[std::size_t(reg)]);
    else
        unstoredRegisters.erase(reg);
    return false;
}

bool DebugCamera::eeprom(CameraModel &, const FrameBytes &c, FrameBytes &r)
{
    const int address = word(c, 3);
    if (c[2] == CODE_EEPROM) {
        if (c[1] == CLASS_WRITE)
            workingEeprom.erase(address); // the EEPROM and its working copy agree again
        const auto it = workingEeprom.find(address);
        if (c[1] == CLASS_WRITE || it == workingEeprom.end())
            return false; // the model's EEPROM answers
        clearFrom(r, 5);
        putWord(r, 5, it->second);
        return true;
    }
    if (c[1] != CLASS_WRITE)
        return false;
    clearFrom(r, 5);
    if (address >= EEPROM2_WORDS) {
        r[1] = NAK;
        return true;
    }
    workingEeprom[address] = word(c, 5);
    putWord(r, 5, word(c, 5));
    return true;
}

bool DebugCamera::secondEeprom(const FrameBytes &c, FrameBytes &r)
{
    const int address = word(c, 3);
    clearFrom(r, 5);
    if (address >= EEPROM2_WORDS) {
        r[1] = NAK;
        return true;
    }
    auto &slot = eeprom2[std::size_t(address)];
    if (c[1] == CLASS_WRITE)
        slot = word(c, 5);
    putWord(r, 5, slot);
    return true;
}

// A read gives the byte at the address and the one after it in reply bytes 5
// and 6 (0 past the end of RAM); a write stores one byte.
bool DebugCamera::ramCommand(const FrameBytes &c, FrameBytes &r)
{
    const int address = word(c, 3);
    clearFrom(r, 5);
    if (address < RAM_FIRST) {
        r[1] = NAK;
        return true;
    }
    if (c[1] == CLASS_WRITE) {
        ram(address) = c[5];
        r[5] = ram(address);
        return true;
    }
    r[5] = ram(address);
    r[6] = address < 0xFFFF ? ram(address + 1) : 0;
    return true;
}

bool DebugCamera::areaRead(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] != CLASS_READ)
        return false;
    const int n = c[3];
    clearFrom(r, 4);
    if (n >= AREA_VALUES) {
        r[1] = NAK;
        return true;
    }
    putWord(r, 4, area[std::size_t(n)]);
    return true;
}

bool DebugCamera::osd(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] != CLASS_WRITE)
        return false;
    if (c[3] == 0x01)
        osd16 = word(c, 4);
    else if (c[3] == 0x00)
        osd8 = c[4];
    else
        r[1] = NAK;
    if (r[1] != NAK)
        ++osdWrites;
    return true;
}

bool DebugCamera::motor(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] != CLASS_WRITE)
        return false;
    if (c[3] > 1 || c[4] > 2) {
        r[1] = NAK;
        return true;
    }
    (c[3] == 0 ? zoomMotor : focusMotor) = c[4];
    ++(c[4] == 0 ? motorStops : motorStarts);
    return true;
}

} // namespace h7q8::sim
