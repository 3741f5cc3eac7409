#pragma once
// The camera's service reads beyond the EEPROM words the model keeps itself:
// the auto-focus evaluation samples. "AF Only" (0x31 0x38) gives three 32-bit
// values in reply bytes 3-6, 7-10 and 11-14; "AF , Focus" (0x31 0x39) gives
// 24-, 32- and 24-bit values in bytes 3-5, 6-9 and 10-12 and the focus position
// in bytes 13-14. The values rise as the focus nears the sharp position and
// differ from one sample to the next, as a live picture's do.

#include "cameramodel.h"

#include <array>
#include <cstdint>

namespace h7q8::sim {

class CopyCamera : public CameraPart
{
public:
    bool answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply) override;

    int samples = 0; // AF samples answered

    // The three AF values of sample number n for the camera as it stands.
    static std::array<std::uint32_t, 3> AfValues(const CameraModel &camera, int n);
};

} // namespace h7q8::sim
