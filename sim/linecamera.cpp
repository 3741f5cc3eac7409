/*
 * Simulates the camera's answers to production-line adjustment commands, filling the reply frame
 * in place. answer sorts a command by its class byte and code byte, sends lens steps to lensAdjust
 * and unknown codes to timingSetting. Returning false leaves the frame to other parts of the
 * model, while true with reply byte 1 set to NAK refuses it. The iris flag and the lens state
 * persist between frames, so a bias write or a lens search only succeeds after the step that opens
 * it; reset puts both back to their start.
 */
#include "linecamera.h"

#include "link/frame.h"
#include "link/protocol.h"

namespace h7q8::sim {

namespace {

// Zeroes every reply byte from index 4 to the end and leaves bytes 0 to 3 as they are, so each
// answer starts from an empty data area.
void clearData(CameraPart::FrameBytes &r)
{
    for (std::size_t k = 4; k < r.size(); ++k)
        r[k] = 0;
}

// Clamps a written use flag to 0 or 1: a written 0x05, for example, is stored as 1.
std::uint8_t item01(std::uint8_t value)
{
    return value > 1 ? 1 : value;
}

} // namespace

// Byte 1 is the class and must be read or write, or the frame is not this part's. Byte 2 picks the
// code and byte 3 its sub-code.
bool LineCamera::answer(CameraModel &camera, const FrameBytes &c, FrameBytes &r)
{
    const bool write = c[1] == CLASS_WRITE;
    if (c[1] != CLASS_READ && !write)
        return false;

    switch (c[2]) {
    case CODE_LENS:
        if (c[3] != SUB_LENS_ADJUST)
            return false; // the lens settings are the model's own
        return lensAdjust(camera, c, r);
    case CODE_LENS_SEARCH:
        if (!write)
            return false;
        return lensAdjust(camera, c, r);
    case CODE_LEVEL:
        if (c[3] != SUB_LEVEL_IRIS)
            return false; // PEAK, ALC and AES
        if (write) {
            // Only 0 (enter the adjustment) and 1 (leave it) are taken. Writing 0 sets
            // irisAdjusting, and the echo in byte 4 is then 0.
            if (c[4] > 1) {
                r[1] = NAK;
                return true;
            }
            irisAdjusting = c[4] == 0;
        }
        clearData(r);
        r[4] = irisAdjusting ? 0 : 1;
        return true;
    case CODE_BIAS:
        if (!write)
            return false; // the model reports the bias it keeps
        // The iris servo takes a bias only while it is being adjusted.
        if (!irisAdjusting) {
            r[1] = NAK;
            return true;
        }
        // The bias travels in byte 3, and biasWrites counts each accepted write.
        camera.biasNumber = c[3];
        ++biasWrites;
        return true;
    default:
        // Codes not handled here go to timingSetting, which also returns false for codes it does
        // not know.
        return timingSetting(c, r);
    }
}

bool LineCamera::lensAdjust(CameraModel &camera, const FrameBytes &c, FrameBytes &r)
{
    const bool write = c[1] == CLASS_WRITE;
    // answer lets only writes reach this branch, so a search is always a write.
    if (c[2] == CODE_LENS_SEARCH) {
        // The search runs only inside an adjustment; the lens ends at the wide
        // end in focus, as a freshly adjusted lens does.
        if (lens != Lens::Started) {
            r[1] = NAK;
            return true;
        }
        lens = Lens::Searched;
        camera.zoomTarget = camera.zoomCurrent = CameraModel::ZOOM_MIN;
        camera.focusTarget = camera.focusCurrent = camera.sharpFocus();
        clearData(r);
        return true;
    }
    // A read reports 1 only while no adjustment is open, and 0 once one is started or searched.
    if (!write) {
        clearData(r);
        r[4] = lens == Lens::Idle ? 1 : 0;
        return true;
    }
    // Start (0) is taken in any state, even restarting an open adjustment. End (1) is taken only
    // after a search, and only then is a finished adjustment counted. Any other value is NAKed and
    // the state stays.
    if (c[4] == 0x00) {
        lens = Lens::Started;
    } else if (c[4] == 0x01 && lens == Lens::Searched) {
        lens = Lens::Idle;
        ++lensAdjustments;
    } else {
        r[1] = NAK;
        return true;
    }
    clearData(r);
    r[4] = c[4];
    return true;
}

bool LineCamera::timingSetting(const FrameBytes &c, FrameBytes &r)
{
    const bool write = c[1] == CLASS_WRITE;
    switch (c[2]) {
    case CODE_SYNC_USE: {
        if (c[3] > 1)
            return false;
        // Sub-code 1 selects the external-sync flag and 0 the shutter flag. The reference lets one
        // path read or write either, and the reply carries the flag in byte 4 with 0x01 in byte 5.
        std::uint8_t &use = c[3] == 1 ? extSyncUse : shutterUse;
        if (write)
            use = item01(c[4]);
        clearData(r);
        r[4] = use;
        r[5] = 0x01;
        return true;
    }
    case CODE_DELAY:
        if (write) {
            delayWidthShd = c[3];
            delayShpRg = c[4];
        }
        clearData(r);
        r[3] = delayWidthShd;
        r[4] = delayShpRg;
        r[5] = 0x01;
        return true;
    case CODE_OFFSET:
        if (write)
            lensOffset = c[3];
        clearData(r);
        r[3] = lensOffset;
        r[4] = 0x01;
        return true;
    case CODE_ADJUST_KEEP:
        if (!write)
            return false;
        // Save and cancel are only counted. Any other value is NAKed, yet the frame still counts
        // as answered.
        if (c[3] == 0x00)
            ++adjustSaves;
        else if (c[3] == 0x01)
            ++adjustCancels;
        else
            r[1] = NAK;
        return true;
    case CODE_PRESET_WB:
        if (!write)
            return false;
        if (c[3] == 0x00)
            ++presets3200;
        else if (c[3] == 0x01)
            ++presets5600;
        else
            r[1] = NAK;
        return true;
    default:
        return false;
    }
}

// Counters and timing settings survive a reset; only the two procedure states go back to their
// start.
void LineCamera::reset(CameraModel &)
{
    irisAdjusting = false;
    lens = Lens::Idle;
}

} // namespace h7q8::sim
