#pragma once
// The camera's Easy2 functions: four privacy masks for each of the 64 preset
// positions, motion detection with its 48 area cells, the power-on settings,
// the colour bar and the camera's own comm id and mode. Every write is kept
// and echoed; the echo of a mask write carries the mask as it stands after
// the write (byte 6 mode, 7 connect, 8..11 H start, H end, V start, V end).

#include "cameramodel.h"

#include <array>
#include <cstdint>

namespace h7q8::sim {

class Easy2Camera : public CameraPart
{
public:
    static constexpr int POSITIONS = 64; // preset positions, numbered from 1
    static constexpr int MASKS = 4;
    static constexpr int COORDINATE_MAX = 99; // the tool's edits hold two digits

    struct Mask {
        std::uint8_t mode = 0; // 0 off, 1 on
        std::uint8_t connect = 0;
        std::uint8_t hStart = 0, hEnd = 0, vStart = 0, vEnd = 0;
        bool operator==(const Mask &) const = default;
    };

    // The masks a position has before anybody saved one.
    static constexpr std::array<Mask, MASKS> DEFAULT_MASKS{{
        {1, 0, 10, 40, 10, 40},
        {0, 0, 50, 80, 10, 40},
        {0, 1, 10, 40, 50, 80},
        {0, 0, 50, 80, 50, 80},
    }};

    Easy2Camera();

    bool answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply) override;

    // One mask write (command byte 4 the sub-command, 0x00 to 0x06) applied to
    // `mask`; false for a sub-command the camera does not know.
    static bool ApplyMaskWrite(Mask &mask, const FrameBytes &command);

    // Mask n (0..3) of preset position `position` (1..64).
    Mask &mask(int position, int n) { return masks[std::size_t(position - 1)][std::size_t(n)]; }

    std::array<std::array<Mask, MASKS>, POSITIONS> masks{};
    int maskStores = 0; // mask writes that carried the store flag

    std::uint8_t motionDetect = 0, motionLevel = 3, motionTime = 0;
    std::array<std::uint8_t, 6> motionArea{}; // bit c of byte r = cell of row r, column c
    std::uint8_t motionOsd = 0, motionOsdPosition = 0;

    std::uint8_t blueBack = 0, powerOnPosition = 0, powerOnPositionNo = 1;
    std::uint8_t powerOnMask = 0, powerOnMaskNo = 1, colorBar = 0;

    std::uint8_t commId = 1, commMode = 0;

private:
    bool maskCommand(const FrameBytes &c, FrameBytes &r);
    bool motion(const FrameBytes &c, FrameBytes &r);
    bool powerOn(const FrameBytes &c, FrameBytes &r);
    bool comm(const FrameBytes &c, FrameBytes &r);
};

} // namespace h7q8::sim
