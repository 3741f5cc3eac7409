#pragma once
// The camera's defect correction: the working table (command code 0x3A) with
// the cursor and the defect search, and the EEPROM table (command code 0x36)
// kept in the model's EEPROM words 0x00C0..0x00DD, so a copy of the EEPROM
// carries it.

#include "cameramodel.h"
#include "defects/defectwords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace h7q8::sim {

class DefectCamera : public CameraPart
{
public:
    // One defect the search finds: where, and the slot number (1..15) it gets.
    struct Find {
        int slot = 0;
        std::uint16_t x = 0, y = 0;
        bool fix = false, rev = false;
    };

    bool answer(CameraModel &camera, const FrameBytes &command, FrameBytes &reply) override;
    void reset(CameraModel &camera) override;

    // The finds a search started with the start values h, v reports, in order.
    static std::vector<Find> SearchFinds(std::uint16_t startH, std::uint16_t startV);

    std::array<defects::DefectSlot, defects::SLOT_COUNT> table{}; // the working table
    int cursorSlot = 0;          // 0 none, 1..15 the slot the cursor shows
    int adjustSet = -1;          // last "Adjust Set" index, -1 never set
    std::vector<Find> finds;     // of the running search
    int current = -1;            // index of the find last reported, -1 before the first
    std::uint16_t evenX = 0, evenY = 0, oddX = 0, oddY = 0; // last finds on even and odd lines

private:
    bool workingTable(const FrameBytes &c, FrameBytes &r);
    bool eepTable(CameraModel &camera, const FrameBytes &c, FrameBytes &r);
    void report(FrameBytes &r, int index);
};

} // namespace h7q8::sim
