// h7q8-linkbench: how fast the tool drives the camera over a real serial path.
//
// The simulated camera sits on the master end of a pseudo-terminal, paced as
// a 9600-baud line in both directions (a byte takes 1042 us to arrive and to
// leave) and answering with no turnaround of its own. Alternately in the same
// run it serves the tool (h7q8tool --port <pty>, no display) and a bare client
// without a window that sends the same commands, one per reply. For each it
// prints medians of start-up to first frame, load time and turnaround (a
// reply's last byte out to the next command's first byte in), and the ratio.
// The scenario is the window's Easy page load (default), or a command-line
// backup, or a restore with its read-back, of the whole EEPROM, or the
// command line's `list` of every setting (21 round trips).
//
//   h7q8-linkbench --tool build/src/h7q8tool [--rounds 5] [--scenario easy|backup|restore|list]

#include "sim/cameramodel.h"
#include "link/frame.h"

#include "benchkit.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace h7q8::bench;
constexpr auto QUIET_END = std::chrono::milliseconds(500);  // no command for this long: the load is over
// A whole-EEPROM restore with its read-back is 2047 round trips: about 81 s on the wire.
constexpr auto SESSION_LIMIT = std::chrono::seconds(300);

struct Session {
    bool ok = false;
    double startup = 0;               // spawn to the first command byte in, ms
    double load = 0;                  // first command byte in to the last reply byte out, ms
    std::vector<double> turnarounds;  // ms
    std::vector<QByteArray> commands; // the command frames received, in order
};

// Serves one client on a fresh pseudo-terminal until the line has been quiet
// for QUIET_END after the last reply.
Session Serve(const std::vector<std::string> &argvTemplate)
{
    Session s;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return s;
    }
    const std::string slavePath = ptsname(master);
    // Held open so the master never reads EIO while the client opens and closes.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    SetRaw(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    std::vector<std::string> args = argvTemplate;
    for (std::string &a : args)
        if (a == "{pty}")
            a = slavePath;
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point spawned = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        posix_spawn_file_actions_destroy(&actions);
        return s;
    }
    posix_spawn_file_actions_destroy(&actions);

    h7q8::sim::CameraModel camera;
    struct Pending {
        char byte;
        Clock::time_point at;
    };
    std::deque<Pending> inbound;  // bytes on their way to the camera
    std::deque<Pending> outbound; // reply bytes on their way to the client
    std::deque<bool> lastOfReply; // per outbound byte: it ends a reply
    Clock::time_point inLineFree{}, outLineFree{};
    std::optional<Clock::time_point> firstIn, lastReplyOut;
    QByteArray frameIn;
    bool frameOpen = false;

    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - spawned > SESSION_LIMIT) {
            std::fprintf(stderr, "h7q8-linkbench: session did not end in time\n");
            break;
        }
        if (lastReplyOut && inbound.empty() && outbound.empty() && !frameOpen
            && now - *lastReplyOut > QUIET_END)
            break;
        if (WaitForLine(master, inbound, outbound, std::chrono::milliseconds(50))) {
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            const Clock::time_point in = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                if (!firstIn)
                    firstIn = in;
                if (!frameOpen && buffer[i] == char(h7q8::STX)) {
                    frameOpen = true;
                    frameIn.clear();
                    if (lastReplyOut && outbound.empty())
                        s.turnarounds.push_back(Ms(in - *lastReplyOut));
                }
                if (frameOpen) {
                    frameIn += buffer[i];
                    if (frameIn.size() == h7q8::COMMAND_FRAME_SIZE) {
                        s.commands.push_back(frameIn);
                        frameOpen = false;
                    }
                }
                inLineFree = std::max(inLineFree, in) + BYTE_TIME;
                inbound.push_back({buffer[i], inLineFree});
            }
        }
        const Clock::time_point t = Clock::now();
        while (!inbound.empty() && inbound.front().at <= t) {
            const QByteArray answer = camera.receive(QByteArray(1, inbound.front().byte));
            const Clock::time_point heard = inbound.front().at;
            inbound.pop_front();
            for (qsizetype i = 0; i < answer.size(); ++i) {
                outLineFree = std::max(outLineFree, heard) + BYTE_TIME;
                outbound.push_back({answer[i], outLineFree});
                lastOfReply.push_back(i == answer.size() - 1);
            }
        }
        while (!outbound.empty() && outbound.front().at <= Clock::now()) {
            if (::write(master, &outbound.front().byte, 1) != 1) {
                if (errno == EAGAIN || errno == EINTR)
                    break;
                break;
            }
            if (lastOfReply.front())
                lastReplyOut = Clock::now();
            outbound.pop_front();
            lastOfReply.pop_front();
        }
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(slave);
    ::close(master);
    if (!firstIn || !lastReplyOut)
        return s;
    s.ok = true;
    s.startup = Ms(*firstIn - spawned);
    s.load = Ms(*lastReplyOut - *firstIn);
    return s;
}

// The bare client: sends each command and waits for its reply, nothing else.
int BareClient(const char *device, int count, char **hexFrames)
{
    const int fd = ::open(device, O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(device);
        return 1;
    }
    SetRaw(fd);
    for (int k = 0; k < count; ++k) {
        const QByteArray frame = QByteArray::fromHex(hexFrames[k]);
        if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
            return 1;
        int have = 0;
        bool inFrame = false;
        while (have < h7q8::REPLY_FRAME_SIZE) {
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return 1;
            for (ssize_t i = 0; i < n; ++i) {
                if (!inFrame && buffer[i] == char(h7q8::STX))
                    inFrame = true;
                if (inFrame)
                    ++have;
            }
        }
    }
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--bare") == 0)
        return BareClient(argv[2], argc - 3, argv + 3);

    std::string tool, scenario = "easy";
    int rounds = 5;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tool") == 0 && i + 1 < argc)
            tool = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc)
            scenario = argv[++i];
        else
            usage = true;
    }
    if (usage || tool.empty()
        || (scenario != "easy" && scenario != "backup" && scenario != "restore" && scenario != "list")) {
        std::fprintf(stderr, "usage: %s --tool PATH/h7q8tool [--rounds N] [--scenario easy|backup|restore|list]\n",
                     argv[0]);
        return 2;
    }
    // Wake-ups at the paced byte times, not up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0)
        return 1;
    self[selfLength] = 0;

    // backup and restore work on a file of their own; restore replays a backup of a fresh camera.
    char fileTemplate[] = "/tmp/h7q8-linkbench-XXXXXX";
    const int fileFd = mkstemp(fileTemplate);
    if (fileFd < 0)
        return 1;
    ::close(fileFd);
    const std::string file = fileTemplate;
    std::vector<std::string> toolArgs{tool, "--port", "{pty}"};
    if (scenario == "backup")
        toolArgs = {tool, "backup", file, "--force", "--port", "{pty}"};
    if (scenario == "list")
        toolArgs = {tool, "list", "--port", "{pty}"};
    if (scenario == "restore") {
        if (!Serve({tool, "backup", file, "--force", "--port", "{pty}"}).ok) {
            std::fprintf(stderr, "h7q8-linkbench: the backup for the restore failed\n");
            return 1;
        }
        toolArgs = {tool, "restore", file, "--port", "{pty}"};
    }

    std::vector<Session> toolRuns, bareRuns;
    std::vector<std::string> bareArgs;
    for (int round = 0; round < rounds; ++round) {
        Session t = Serve(toolArgs);
        if (!t.ok) {
            std::fprintf(stderr, "h7q8-linkbench: the tool sent nothing\n");
            return 1;
        }
        if (bareArgs.empty()) {
            bareArgs = {self, "--bare", "{pty}"};
            for (const QByteArray &c : t.commands)
                bareArgs.push_back(c.toHex().toStdString());
        } else if (t.commands.size() + 3 != bareArgs.size()) {
            std::fprintf(stderr, "h7q8-linkbench: the tool sent %zu commands, first time %zu\n",
                         t.commands.size(), bareArgs.size() - 3);
        }
        toolRuns.push_back(t);
        Session b = Serve(bareArgs);
        if (!b.ok) {
            std::fprintf(stderr, "h7q8-linkbench: the bare client failed\n");
            return 1;
        }
        bareRuns.push_back(b);
        std::fprintf(stderr, "round %d: tool load %.1f ms, bare load %.1f ms", round + 1, t.load, b.load);
        if (scenario == "easy" || scenario == "list") {
            std::fprintf(stderr, "; tool turnarounds (ms):");
            for (double turn : t.turnarounds)
                std::fprintf(stderr, " %.2f", turn);
        }
        std::fprintf(stderr, "\n");
    }

    struct Figures {
        double startup, load, turnMedian, turnMax;
    };
    auto figures = [](const std::vector<Session> &runs) {
        std::vector<double> startups, loads, turns;
        for (const Session &s : runs) {
            startups.push_back(s.startup);
            loads.push_back(s.load);
            turns.insert(turns.end(), s.turnarounds.begin(), s.turnarounds.end());
        }
        return Figures{Median(startups), Median(loads), Median(turns),
                       turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end())};
    };
    const Figures t = figures(toolRuns), b = figures(bareRuns);
    ::unlink(file.c_str());
    const size_t commands = bareArgs.size() - 3;
    // Each round trip is a command frame in and a reply frame out, back to back on the wire.
    const double wire = Ms(BYTE_TIME) * double(commands) * (h7q8::COMMAND_FRAME_SIZE + h7q8::REPLY_FRAME_SIZE);
    std::printf("%s over a pseudo-terminal paced at 9600 baud, %d rounds, %zu commands, wire time %.1f ms\n",
                scenario == "easy"     ? "Easy page load"
                : scenario == "backup" ? "EEPROM backup"
                : scenario == "list"   ? "Settings list"
                                       : "EEPROM restore and read-back",
                rounds, commands, wire);
    std::printf("%-28s %12s %12s %8s\n", "median", "tool", "bare client", "ratio");
    std::printf("%-28s %9.1f ms %9.1f ms %8.3f\n", "start-up to first frame", t.startup, b.startup,
                t.startup / b.startup);
    std::printf("%-28s %9.1f ms %9.1f ms %8.3f\n", "load time", t.load, b.load, t.load / b.load);
    std::printf("%-28s %12.4f %12.4f\n", "load time / wire time", t.load / wire, b.load / wire);
    std::printf("%-28s %9.3f ms %9.3f ms\n", "turnaround median", t.turnMedian, b.turnMedian);
    std::printf("%-28s %9.3f ms %9.3f ms\n", "turnaround max", t.turnMax, b.turnMax);
    return 0;
}
