// h7q8-stationbench: several cameras backed up at once against one alone.
//
// N simulated cameras, each on the master end of a pseudo-terminal of its own
// and served by a thread of its own, paced as 9600-baud lines in both
// directions (a byte takes 1042 us to arrive and to leave) with no turnaround
// of their own. The tool backs up all N at once (h7q8tool backup
// 'DIR/{port}.dat' --port p1,...,pN); for N = 1 it is the plain one-port
// backup. For each N it prints the median over the rounds of the span from the
// first command byte in to the last reply byte out on any line, the span over
// one camera's, and the tool's CPU time (user and system) per camera.
//
//   h7q8-stationbench --tool build/src/h7q8tool [--rounds 1] [--cameras 1,4,8]

#include "sim/cameramodel.h"
#include "link/frame.h"

#include "benchkit.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace h7q8::bench;
constexpr auto RUN_LIMIT = std::chrono::seconds(300); // a whole-EEPROM backup is about 41 s on the wire

struct Line {
    int master = -1;
    int slave = -1; // held open so the master never reads EIO while the tool opens and closes
    std::string path;
    std::optional<Clock::time_point> firstIn, lastReplyOut;
    int commands = 0;
};

bool OpenLine(Line &line)
{
    line.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0)
        return false;
    line.path = ptsname(line.master);
    line.slave = ::open(line.path.c_str(), O_RDWR | O_NOCTTY);
    if (line.slave < 0)
        return false;
    SetRaw(line.slave);
    fcntl(line.master, F_SETFL, fcntl(line.master, F_GETFL) | O_NONBLOCK);
    return true;
}

// One camera: paced bytes in, the model's answer paced out, until `over` and nothing is left to send.
void ServeCamera(Line &line, const std::atomic<bool> &over)
{
    prctl(PR_SET_TIMERSLACK, 1UL);
    h7q8::sim::CameraModel camera;
    struct Pending {
        char byte;
        Clock::time_point at;
        bool lastOfReply;
    };
    std::deque<Pending> inbound, outbound;
    Clock::time_point inLineFree{}, outLineFree{};
    bool frameOpen = false;
    int frameBytes = 0;
    for (;;) {
        if (over && inbound.empty() && outbound.empty())
            return;
        if (WaitForLine(line.master, inbound, outbound, std::chrono::milliseconds(20))) {
            char buffer[4096];
            const ssize_t got = ::read(line.master, buffer, sizeof buffer);
            const Clock::time_point in = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                if (!line.firstIn)
                    line.firstIn = in;
                if (!frameOpen && buffer[i] == char(h7q8::STX)) {
                    frameOpen = true;
                    frameBytes = 0;
                }
                if (frameOpen && ++frameBytes == h7q8::COMMAND_FRAME_SIZE) {
                    frameOpen = false;
                    ++line.commands;
                }
                inLineFree = std::max(inLineFree, in) + BYTE_TIME;
                inbound.push_back({buffer[i], inLineFree, false});
            }
        }
        const Clock::time_point t = Clock::now();
        while (!inbound.empty() && inbound.front().at <= t) {
            const QByteArray answer = camera.receive(QByteArray(1, inbound.front().byte));
            const Clock::time_point heard = inbound.front().at;
            inbound.pop_front();
            for (qsizetype i = 0; i < answer.size(); ++i) {
                outLineFree = std::max(outLineFree, heard) + BYTE_TIME;
                outbound.push_back({answer[i], outLineFree, i == answer.size() - 1});
            }
        }
        while (!outbound.empty() && outbound.front().at <= Clock::now()) {
            if (::write(line.master, &outbound.front().byte, 1) != 1)
                break;
            if (outbound.front().lastOfReply)
                line.lastReplyOut = Clock::now();
            outbound.pop_front();
        }
    }
}

struct Result {
    bool ok = false;
    double span = 0; // ms, first command byte in to the last reply byte out, on any line
    double cpu = 0;  // ms of the tool's user and system time
};

Result BackUp(const std::string &tool, const std::string &dir, int cameras)
{
    Result r;
    std::vector<Line> lines(static_cast<std::size_t>(cameras));
    for (Line &l : lines)
        if (!OpenLine(l)) {
            std::perror("posix_openpt");
            return r;
        }
    std::string ports;
    for (const Line &l : lines)
        ports += (ports.empty() ? "" : ",") + l.path;
    std::vector<std::string> args{tool, "backup", dir + "/{port}.dat", "--force", "--port", ports};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::atomic<bool> over{false};
    std::vector<std::thread> servers;
    for (Line &l : lines)
        servers.emplace_back(ServeCamera, std::ref(l), std::cref(over));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const Clock::time_point spawned = Clock::now();
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (started) {
        for (;;) {
            const pid_t done = wait4(pid, &status, WNOHANG, &usage);
            if (done == pid)
                break;
            if (Clock::now() - spawned > RUN_LIMIT) {
                std::fprintf(stderr, "h7q8-stationbench: the tool did not end in time\n");
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    over = true;
    for (std::thread &s : servers)
        s.join();
    for (Line &l : lines) {
        ::close(l.slave);
        ::close(l.master);
    }
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "h7q8-stationbench: the backup of %d failed (status %d)\n", cameras, status);
        return r;
    }
    Clock::time_point first = Clock::time_point::max(), last = Clock::time_point::min();
    for (const Line &l : lines) {
        if (!l.firstIn || !l.lastReplyOut || l.commands != 1024) {
            std::fprintf(stderr, "h7q8-stationbench: a line saw %d commands\n", l.commands);
            return r;
        }
        first = std::min(first, *l.firstIn);
        last = std::max(last, *l.lastReplyOut);
    }
    auto ms = [](const timeval &tv) { return double(tv.tv_sec) * 1000 + double(tv.tv_usec) / 1000; };
    r.ok = true;
    r.span = Ms(last - first);
    r.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    std::string tool;
    int rounds = 1;
    std::vector<int> counts{1, 4, 8};
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tool") == 0 && i + 1 < argc) {
            tool = argv[++i];
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--cameras") == 0 && i + 1 < argc) {
            counts.clear();
            for (const QByteArray &n : QByteArray(argv[++i]).split(','))
                counts.push_back(std::max(1, n.toInt()));
        } else {
            usage = true;
        }
    }
    if (usage || tool.empty()) {
        std::fprintf(stderr, "usage: %s --tool PATH/h7q8tool [--rounds N] [--cameras 1,4,8]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char dirTemplate[] = "/tmp/h7q8-stationbench-XXXXXX";
    if (!mkdtemp(dirTemplate))
        return 1;
    const std::string dir = dirTemplate;

    // The reference: one camera alone, through the one-port path.
    if (std::find(counts.begin(), counts.end(), 1) == counts.end())
        counts.insert(counts.begin(), 1);
    std::vector<std::vector<Result>> results(counts.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const Result r = BackUp(tool, dir, counts[k]);
            if (!r.ok)
                return 1;
            std::fprintf(stderr, "round %d, %d cameras: %.1f ms, CPU %.1f ms\n", round + 1, counts[k], r.span, r.cpu);
            results[k].push_back(r);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    const double wire = Ms(BYTE_TIME) * 1024 * (h7q8::COMMAND_FRAME_SIZE + h7q8::REPLY_FRAME_SIZE);
    std::printf("EEPROM backup of N cameras at once over pseudo-terminals paced at 9600 baud, %d rounds, "
                "wire time %.1f ms a camera\n",
                rounds, wire);
    std::printf("%8s %12s %12s %12s %16s\n", "cameras", "span", "span / one", "span / wire", "CPU per camera");
    double one = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        std::vector<double> spans, cpus;
        for (const Result &r : results[k]) {
            spans.push_back(r.span);
            cpus.push_back(r.cpu / counts[k]);
        }
        const double span = Median(spans);
        if (counts[k] == 1)
            one = span;
        std::printf("%8d %9.1f ms %12.4f %12.4f %13.1f ms\n", counts[k], span, span / one, span / wire, Median(cpus));
    }
    return 0;
}
