#pragma once
// The camera's insides that the Debug page reaches: the second EEPROM space
// (0x5E), EEPROM words changed in the working copy only (0x0F), register
// values written without storing (0x0B), RAM 0xEE00..0xFFFF, the 48 area
// values, the OSD data register, the lens motors and the two store commands.
//
// A reset (0xF1) drops what was never stored: registers written with 0x0B go
// back to their stored value and 0x0F words back to the EEPROM's.

#include "cameramodel.h"

#include <array>
#include <cstdint>
#include <map>

namespace h7q8::sim {

class DebugCamera : public CameraPart
{
public:
    static constexpr int EEPROM2_WORDS = 0x400;
    static constexpr int RAM_FIRST = 0xEE00;
    static constexpr int RAM_SIZE = 0x10000 - RAM_FIRST;
    static constexpr int AREA_VALUES = 48;

    DebugCamera();

    bool answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply) override;
    void reset(CameraModel &camera) override;

    // Every RAM byte starts as the low byte of its address, so a dump from
    // EE00 reads 00 01 02 ... 0F and each line starts with its own offset.
    static std::uint8_t InitialRamByte(int address) { return std::uint8_t(address & 0xFF); }
    // Word a of the second space starts as 0x2000 + a.
    static std::uint16_t InitialEeprom2Word(int address) { return std::uint16_t(0x2000 + address); }
    // Area value n (row n / 8, column n % 8): 0x0100 per row from 0x0100, 0x0010 per column.
    static std::uint16_t InitialAreaValue(int n) { return std::uint16_t(0x0100 * (n / 8 + 1) + 0x0010 * (n % 8)); }

    std::uint8_t &ram(int address) { return m_ram[std::size_t(address - RAM_FIRST)]; }
    std::uint8_t ram(int address) const { return m_ram[std::size_t(address - RAM_FIRST)]; }

    std::array<std::uint16_t, EEPROM2_WORDS> eeprom2{};
    std::array<std::uint16_t, AREA_VALUES> area{};

    // EEPROM words written with 0x0F: the camera runs with them (and a read
    // shows them) until a reset reloads the EEPROM.
    std::map<int, std::uint16_t> workingEeprom;
    // The stored value of each register that a 0x0B write changed since.
    std::map<int, std::uint16_t> unstoredRegisters;

    std::uint16_t osd16 = 0;
    std::uint8_t osd8 = 0;
    int osdWrites = 0;

    // 0 stopped, 1 tele / near, 2 wide / inf.
    std::uint8_t zoomMotor = 0, focusMotor = 0;
    int motorStarts = 0, motorStops = 0;

    int saves = 0;       // 0x21 0x1E
    int presetSaves = 0; // 0x21 0x20 0x01

private:
    bool dsp(CameraModel &camera, const FrameBytes &c);
    bool eeprom(CameraModel &camera, const FrameBytes &c, FrameBytes &r);
    bool secondEeprom(const FrameBytes &c, FrameBytes &r);
    bool ramCommand(const FrameBytes &c, FrameBytes &r);
    bool areaRead(const FrameBytes &c, FrameBytes &r);
    bool osd(const FrameBytes &c, FrameBytes &r);
    bool motor(const FrameBytes &c, FrameBytes &r);

    std::array<std::uint8_t, RAM_SIZE> m_ram{};
};

} // namespace h7q8::sim
