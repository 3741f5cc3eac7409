#pragma once
// The protocol's fixed byte values, named once for the pages, the decoders
// and the simulated camera. Sub-codes that only one command uses stay next
// to that command.

#include <cstdint>

namespace h7q8 {

constexpr std::uint8_t CLASS_READ = 0x31;  // command byte 1 of a read
constexpr std::uint8_t CLASS_WRITE = 0x21; // command byte 1 of a write
constexpr std::uint8_t CLASS_RESET = 0xF1; // the one-byte reset command
constexpr std::uint8_t ACCEPTED = 0xA0;    // reply byte 1 of an accepted command
// A refused command's reply byte 1 (NAK) is in frame.h with the other control bytes.

// Command codes (command byte 2, echoed in reply byte 2).
constexpr std::uint8_t CODE_DSP = 0x0A;             // DSP register (read / write and store)
constexpr std::uint8_t CODE_DSP_NO_STORE = 0x0B;    // DSP register, written without storing
constexpr std::uint8_t CODE_EEPROM = 0x0C;          // EEPROM word
constexpr std::uint8_t CODE_RAM = 0x0D;             // RAM bytes
constexpr std::uint8_t CODE_OSD = 0x0E;             // on-screen display RAM
constexpr std::uint8_t CODE_EEPROM_WORKING = 0x0F;  // the EEPROM's working copy only
constexpr std::uint8_t CODE_TITLE = 0x10;           // title text and position
constexpr std::uint8_t CODE_BLC = 0x18;             // back-light compensation on / off
constexpr std::uint8_t CODE_BLC_AREA = 0x19;        // the 48 BLC area cells
constexpr std::uint8_t CODE_PICTURE = 0x1A;         // AGC, sensitivity, freeze, select, priority
constexpr std::uint8_t CODE_WHITE_BALANCE = 0x1B;   // mode, gains, one-push
constexpr std::uint8_t CODE_SYNC = 0x1C;            // sync mode and phase level
constexpr std::uint8_t CODE_REVERSE = 0x1D;         // H / V reverse, posi / nega
constexpr std::uint8_t CODE_SAVE = 0x1E;            // store the settings
constexpr std::uint8_t CODE_PRESET = 0x20;          // preset on / off and set
constexpr std::uint8_t CODE_PRESET_WB = 0x30;
constexpr std::uint8_t CODE_PUSH_SWITCH = 0x32;     // a key of the push-switch panel       // 3200 K / 5600 K white-balance presets
constexpr std::uint8_t CODE_AREA = 0x35;            // area values
constexpr std::uint8_t CODE_EEP_TABLE = 0x36;       // defect table in EEPROM; adjust set
constexpr std::uint8_t CODE_SYNC_USE = 0x37;        // sync and shutter display selection
constexpr std::uint8_t CODE_AF_ONLY = 0x38;         // three 32-bit AF values
constexpr std::uint8_t CODE_AF_FOCUS = 0x39;        // AF values and the focus position
constexpr std::uint8_t CODE_DEFECT_TABLE = 0x3A;    // working defect table, search, cursor
constexpr std::uint8_t CODE_ADJUST_KEEP = 0x41;     // save or cancel the timing adjustment
constexpr std::uint8_t CODE_DELAY = 0x42;           // the four delay digits
constexpr std::uint8_t CODE_OFFSET = 0x43;          // DC lens offset
constexpr std::uint8_t CODE_LENS = 0x45;            // zoom, focus and lens settings
constexpr std::uint8_t CODE_LENS_SEARCH = 0x46;     // lens end search
constexpr std::uint8_t CODE_DETAIL = 0x47;          // H / V detail gain
constexpr std::uint8_t CODE_LEVEL = 0x48;           // PEAK, ALC, AES, iris adjustment
constexpr std::uint8_t CODE_INITIAL = 0x49;         // lens initialisation
constexpr std::uint8_t CODE_BLC_SENS = 0x50;        // BLC sensitivity
constexpr std::uint8_t CODE_ALARM = 0x51;           // alarm number
constexpr std::uint8_t CODE_POSITION = 0x52;        // preset position, push switch, position OSD
constexpr std::uint8_t CODE_BIAS = 0x53;            // iris bias
constexpr std::uint8_t CODE_MOTOR = 0x55;           // lens motor steps
constexpr std::uint8_t CODE_MARK = 0x56;            // the mark and its position
constexpr std::uint8_t CODE_MASK = 0x57;            // privacy masks (byte 3 is the mask)
constexpr std::uint8_t CODE_GAMMA = 0x59;
constexpr std::uint8_t CODE_ZOOM_TRACK = 0x5A;
constexpr std::uint8_t CODE_LANGUAGE = 0x5B;
constexpr std::uint8_t CODE_MOTION = 0x5C;          // motion detection
constexpr std::uint8_t CODE_POWER_ON = 0x5D;        // power-on settings
constexpr std::uint8_t CODE_EEPROM2 = 0x5E;         // the second EEPROM
constexpr std::uint8_t CODE_COMM = 0x5F;            // comm id and mode
constexpr std::uint8_t CODE_STATUS_BLOCK = 0x60;    // status blocks 0..11

// Sub-codes (command byte 3) that a page and the simulated camera both use.
constexpr std::uint8_t SUB_LENS_ADJUST = 0x04; // CODE_LENS: the lens adjustment procedure
constexpr std::uint8_t SUB_DIGITAL_ZOOM = 0x06; // CODE_LENS: digital zoom
constexpr std::uint8_t SUB_LEVEL_IRIS = 0x03;  // CODE_LEVEL: the iris adjustment procedure
constexpr std::uint8_t SUB_V_REVERSE = 0x04;   // CODE_REVERSE: vertical reverse

// A 16-bit value's two bytes as commands carry it, high byte first. The simulated
// camera packs its words with its own copy on purpose, so that it stays an
// independent check of the tool.
constexpr std::uint8_t HighByte(unsigned value)
{
    return std::uint8_t((value >> 8) & 0xFF);
}
constexpr std::uint8_t LowByte(unsigned value)
{
    return std::uint8_t(value & 0xFF);
}

} // namespace h7q8
