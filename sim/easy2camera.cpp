/*
 * Simulates the Easy2 functions: per-position privacy masks, motion detection, power-on settings
 * and comm settings, each kept in a public field. answer accepts only the read and write classes
 * and routes by command code to one handler. A handler either marks a NAK in reply byte 1 or
 * stores the write and echoes the stored value. Written values are clamped into range rather than
 * refused, so an out-of-range value is stored as the nearest limit.
 */
#include "easy2camera.h"

#include "link/frame.h"
#include "link/protocol.h"

#include <algorithm>

namespace h7q8::sim {

namespace {

void clearData(CameraPart::FrameBytes &r)
{
    // Zeroes everything from byte 4 to the end of the frame, leaving the bytes before it as the
    // caller set them.
    for (std::size_t k = 4; k < r.size(); ++k)
        r[k] = 0;
}

std::uint8_t clampByte(int value, int low, int high)
{
    return std::uint8_t(std::clamp(value, low, high));
}

// Moves the pair start..end by `delta`, as far as both stay in 0..max.
void movePair(std::uint8_t &start, std::uint8_t &end, int delta)
{
    // low and high allow for a pair stored reversed. The clamp keeps both ends in
    // 0..COORDINATE_MAX, so start 10, end 40 with delta -15 becomes delta -10, giving 0 and 30.
    const int low = std::min(start, end), high = std::max(start, end);
    delta = std::clamp(delta, -low, Easy2Camera::COORDINATE_MAX - high);
    start = std::uint8_t(start + delta);
    end = std::uint8_t(end + delta);
}

// Shrinks or grows the mask at its end; the end never passes the start.
void resizePair(std::uint8_t start, std::uint8_t &end, int delta)
{
    // The lower limit is the smaller of start and end, so a shrink stops at start: start 10, end
    // 40 with delta -50 gives end 10.
    end = clampByte(end + delta, std::min<int>(start, end), Easy2Camera::COORDINATE_MAX);
}

} // namespace

Easy2Camera::Easy2Camera()
{
    // Every preset position starts with the same four DEFAULT_MASKS.
    masks.fill(DEFAULT_MASKS);
}

bool Easy2Camera::ApplyMaskWrite(Mask &m, const FrameBytes &c)
{
    const int sub = c[4];
    const int direction = c[6];     // 0 left / up / smaller, else right / down / larger
    const int step = c[7];
    // Moves and resizes take the direction from byte 6 and the step from byte 7, so direction 0
    // with step 5 gives delta -5.
    const int delta = direction == 0 ? -step : step;
    switch (sub) {
    case 0x00: // the whole mask
        // Sub-command 0x00 sets all six fields from bytes 6..11, each clamped to its range.
        m.mode = clampByte(c[6], 0, 1);
        m.connect = clampByte(c[7], 0, 1);
        m.hStart = clampByte(c[8], 0, COORDINATE_MAX);
        m.hEnd = clampByte(c[9], 0, COORDINATE_MAX);
        m.vStart = clampByte(c[10], 0, COORDINATE_MAX);
        m.vEnd = clampByte(c[11], 0, COORDINATE_MAX);
        return true;
    case 0x01:
        m.mode = clampByte(c[6], 0, 1);
        return true;
    case 0x02:
        m.connect = clampByte(c[6], 0, 1);
        return true;
    case 0x03:
        movePair(m.hStart, m.hEnd, delta);
        return true;
    case 0x04:
        movePair(m.vStart, m.vEnd, delta);
        return true;
    case 0x05:
        resizePair(m.hStart, m.hEnd, delta);
        return true;
    case 0x06:
        resizePair(m.vStart, m.vEnd, delta);
        return true;
    default:
        return false;
    }
}

bool Easy2Camera::answer(CameraModel &, const FrameBytes &command, FrameBytes &reply)
{
    if (command[1] != CLASS_READ && command[1] != CLASS_WRITE)
        return false;
    switch (command[2]) {
    case CODE_MASK:
        return maskCommand(command, reply);
    case CODE_MOTION:
        return motion(command, reply);
    case CODE_POWER_ON:
        return powerOn(command, reply);
    case CODE_COMM:
        return comm(command, reply);
    default:
        return false;
    }
}

bool Easy2Camera::maskCommand(const FrameBytes &c, FrameBytes &r)
{
    const bool write = c[1] == CLASS_WRITE;
    const int n = c[3];
    // The preset position is the command's last byte: 4 for a read, by
    // sub-command for a write.
    int positionAt = 4;
    if (write) {
        static constexpr int AT[] = {12, 7, 7, 8, 8, 8, 8};
        // AT gives the byte holding the preset position for each write sub-command 0x00..0x06. An
        // unknown sub-command gets 0, which the check below turns into a NAK before ApplyMaskWrite
        // is reached.
        positionAt = c[4] < std::size(AT) ? AT[c[4]] : 0;
    }
    const int position = positionAt ? c[std::size_t(positionAt)] : 0;
    // n and the position are checked here because mask() indexes position - 1 without checking.
    if (n >= MASKS || position < 1 || position > POSITIONS || !positionAt) {
        r[1] = NAK;
        return true;
    }
    Mask &m = mask(position, n);
    const std::uint8_t sub = c[4], flag = c[5];
    clearData(r);
    if (write) {
        ApplyMaskWrite(m, c);
        // A nonzero byte 5 counts as a store; the mask is changed either way.
        if (flag != 0)
            ++maskStores;
        r[4] = sub;
        r[5] = flag;
        r[12] = std::uint8_t(position);
    } else {
        r[4] = std::uint8_t(position);
    }
    r[6] = m.mode;
    r[7] = m.connect;
    r[8] = m.hStart;
    r[9] = m.hEnd;
    r[10] = m.vStart;
    r[11] = m.vEnd;
    return true;
}

bool Easy2Camera::motion(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] == CLASS_READ) {
        clearData(r);
        r[4] = motionDetect;
        r[5] = motionLevel;
        // The six area bytes go to reply bytes 6..11, followed by time, OSD and OSD position in
        // 12..14.
        std::copy(motionArea.begin(), motionArea.end(), r.begin() + 6);
        r[12] = motionTime;
        r[13] = motionOsd;
        r[14] = motionOsdPosition;
        return true;
    }
    const int v = c[4];
    switch (c[3]) {
    case 0x00: motionDetect = clampByte(v, 0, 1); break;
    case 0x01: motionLevel = clampByte(v, 0, 7); break;
    case 0x02:
        // Sub-command 0x02 copies command bytes 4..9 as the area and leaves the reply untouched.
        std::copy(c.begin() + 4, c.begin() + 10, motionArea.begin());
        return true; // the echo carries the six bytes as sent
    case 0x03: motionTime = clampByte(v, 0, 2); break;
    case 0x04: motionOsd = clampByte(v, 0, 1); break;
    case 0x05: motionOsdPosition = clampByte(v, 0, 1); break;
    default:
        r[1] = NAK;
        return true;
    }
    // kept is indexed by sub-command. Its null entry 2 is never read because sub-command 0x02 has
    // already returned and anything above 5 was refused with a NAK.
    const std::uint8_t *kept[] = {&motionDetect, &motionLevel, nullptr, &motionTime, &motionOsd,
                                  &motionOsdPosition};
    clearData(r);
    r[4] = *kept[c[3]];
    return true;
}

bool Easy2Camera::powerOn(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] == CLASS_READ) {
        clearData(r);
        r[4] = blueBack;
        r[5] = powerOnPosition;
        r[6] = powerOnPositionNo;
        r[7] = powerOnMask;
        r[8] = powerOnMaskNo;
        r[9] = colorBar;
        return true;
    }
    struct Item {
        std::uint8_t *value;
        int low, high;
    };
    const Item items[] = {{&blueBack, 0, 1},          {&powerOnPosition, 0, 1},
                          {&powerOnPositionNo, 1, POSITIONS}, {&powerOnMask, 0, 1},
                          {&powerOnMaskNo, 1, POSITIONS},     {&colorBar, 0, 1}};
    // Sub-commands 0..5 pick an item, and each write is clamped to its own range, so
    // powerOnPositionNo 0 is stored as 1.
    if (c[3] >= std::size(items)) {
        r[1] = NAK;
        return true;
    }
    const Item &item = items[c[3]];
    *item.value = clampByte(c[4], item.low, item.high);
    clearData(r);
    r[4] = *item.value;
    return true;
}

bool Easy2Camera::comm(const FrameBytes &c, FrameBytes &r)
{
    if (c[1] == CLASS_READ) {
        clearData(r);
        // A read leaves byte 4 zero and puts the id in byte 5 and the mode in byte 6, while a
        // write echoes its one value in byte 4.
        r[5] = commId;
        r[6] = commMode;
        return true;
    }
    // The id is clamped to 1..239, so a written 0 is stored as 1.
    if (c[3] == 0x00)
        commId = clampByte(c[4], 1, 239);
    else if (c[3] == 0x01)
        commMode = clampByte(c[4], 0, 1);
    else {
        r[1] = NAK;
        return true;
    }
    clearData(r);
    r[4] = c[3] == 0x00 ? commId : commMode;
    return true;
}

} // namespace h7q8::sim
