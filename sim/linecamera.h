#pragma once
// The camera's production-line adjustments: the iris adjustment mode with its
// bias value, the automatic lens adjustment (start, search, end), and the
// video timing and colour settings (sync and shutter use, CCD drive delays,
// DC lens offset, save or cancel of the adjustment, white-balance presets).
// Each step is echoed; a step out of order is refused, so that the tool's
// procedures only reach their end when driven in the right order.

#include "cameramodel.h"

#include <cstdint>

namespace h7q8::sim {

class LineCamera : public CameraPart
{
public:
    // Where an automatic lens adjustment stands.
    enum class Lens : std::uint8_t { Idle, Started, Searched };

    bool answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply) override;
    void reset(CameraModel &camera) override;

    bool irisAdjusting = false;
    int biasWrites = 0; // bias values taken during an iris adjustment
    Lens lens = Lens::Idle;
    int lensAdjustments = 0; // lens adjustments run to their end

    std::uint8_t extSyncUse = 1, shutterUse = 1; // 0 use, 1 no use
    std::uint8_t delayWidthShd = 0x00, delayShpRg = 0x00; // the two bytes of 0x42
    std::uint8_t lensOffset = 0x80;
    int adjustSaves = 0, adjustCancels = 0;
    int presets3200 = 0, presets5600 = 0;

private:
    bool lensAdjust(CameraModel &camera, const FrameBytes &c, FrameBytes &r);
    bool timingSetting(const FrameBytes &c, FrameBytes &r);
};

} // namespace h7q8::sim
