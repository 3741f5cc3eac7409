/*
 * Answers the two auto-focus read commands and returns false for every other command. Each answer
 * takes the next value of samples and builds three values with AfValues. It then packs them
 * big-endian into the reply with put, and the focus variant also adds the focus position.
 */
#include "copycamera.h"

#include "link/protocol.h"

#include <algorithm>
#include <cstdlib>

namespace h7q8::sim {

namespace {

void put(CameraPart::FrameBytes &r, int first, int count, std::uint32_t value)
{
    // Writes big-endian from the last byte back, so put(r, 13, 2, 0x1234) sets r[13] = 0x12 and
    // r[14] = 0x34; bits above count bytes are dropped.
    for (int k = first + count - 1; k >= first; --k) {
        r[std::size_t(k)] = std::uint8_t(value & 0xFF);
        value >>= 8;
    }
}

// A small spread that changes with every sample (a fixed sequence, so runs repeat).
std::uint32_t Noise(int n, int channel)
{
    std::uint32_t x = std::uint32_t(n) * 0x9E3779B1u + std::uint32_t(channel) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    // The mask keeps the spread in 0..1023, so it adds to the sharpness value and cannot overwhelm
    // it.
    return x & 0x3FF;
}

} // namespace

std::array<std::uint32_t, 3> CopyCamera::AfValues(const CameraModel &camera, int n)
{
    const int blur = std::abs(int(camera.focusCurrent) - int(camera.sharpFocus()));
    // Each step of distance from the sharp position takes 64 off 0x8000, so a distance of 16 gives
    // 0x7C00 and any distance of 0x200 or more gives 0.
    const std::uint32_t sharpness = std::uint32_t(std::max(0, 0x8000 - blur * 64));
    // Three filter bands: the wider bands see more of the picture.
    return {0x010000u + sharpness + Noise(n, 1), 0x00100000u + sharpness * 4 + Noise(n, 2),
            0x004000u + sharpness / 2 + Noise(n, 3)};
}

bool CopyCamera::answer(CameraModel &camera, const FrameBytes &c, FrameBytes &r)
{
    if (c[1] != CLASS_READ || (c[2] != CODE_AF_ONLY && c[2] != CODE_AF_FOCUS))
        return false;
    const auto v = AfValues(camera, samples++);
    for (std::size_t k = 3; k <= 15; ++k)
        r[k] = 0;
    if (c[2] == CODE_AF_ONLY) {
        put(r, 3, 4, v[0]);
        put(r, 7, 4, v[1]);
        put(r, 11, 4, v[2]);
    } else {
        put(r, 3, 3, v[0] & 0xFFFFFF);
        put(r, 6, 4, v[1]);
        put(r, 10, 3, v[2] & 0xFFFFFF);
        put(r, 13, 2, camera.focusCurrent);
    }
    return true;
}

} // namespace h7q8::sim
