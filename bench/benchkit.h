#pragma once
// What the benchmarks share: the clock, the 9600-baud byte time, medians, and
// a pseudo-terminal end set raw at 9600 baud.

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <termios.h>
#include <time.h>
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

// Waits until `fd` can be read, or until the first byte due on either side of
// a paced line (the `at` of each queue's front), at the latest `idle` from now.
// True when `fd` can be read.
template <class Queue>
bool WaitForLine(int fd, const Queue &inbound, const Queue &outbound, Clock::duration idle)
{
    const Clock::time_point now = Clock::now();
    Clock::time_point deadline = now + idle;
    if (!inbound.empty())
        deadline = std::min(deadline, inbound.front().at);
    if (!outbound.empty())
        deadline = std::min(deadline, outbound.front().at);
    const auto wait = std::max(deadline - now, Clock::duration::zero());
    timespec ts{time_t(wait / std::chrono::seconds(1)),
                long((wait % std::chrono::seconds(1)) / std::chrono::nanoseconds(1))};
    pollfd p{fd, POLLIN, 0};
    return ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & POLLIN);
}

} // namespace h7q8::bench
