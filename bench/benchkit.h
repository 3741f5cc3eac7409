#pragma once
// What the benchmarks share: the clock, the 9600-baud byte time, medians, and
// a pseudo-terminal end set raw at 9600 baud.

#include <algorithm>
#include <chrono>
#include <termios.h>
#include <vector>

namespace h7q8::bench {

using Clock = std::chrono::steady_clock;
constexpr auto BYTE_TIME = std::chrono::microseconds(1042); // 10 bits at 9600 baud

inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void SetRaw(int fd)
{
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace h7q8::bench
