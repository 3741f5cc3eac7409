// h7q8-copybench: how close the Copy page's Camera->PC comes to the wire.
//
// A copy from the camera is 1024 round trips, one read per reply; at 9600
// baud the frames alone take 1024 x 38 byte times, 40.5 s. The simulated
// camera sits on the master end of a pseudo-terminal on a thread of its own,
// paced as a 9600-baud line in both directions (a byte takes 1042 us to arrive
// and to leave) and answering with no turnaround of its own. The window runs
// in this process on the real serial port path, in service mode, and a click
// on "Camera->PC" copies the EEPROM into a file; then a bare client without a
// window sends the same 1024 commands, one per reply, on a fresh line. Each
// round does both; the medians are printed with the tool's time over the
// wire time (the goal is within 1 %), and each side's turnarounds (a reply's
// last byte out to the next command's first byte in) summed over a copy and
// taken over the wire time: the share of the copy that is the client's own.
// The bare client's time over the wire time is what the paced line itself
// costs on this machine.
//
//   h7q8-copybench [--rounds 3]

#include "app/mainwindow.h"
#include "link/frame.h"
#include "link/serialtransport.h"
#include "service/camerafile.h"
#include "service/copypage.h"
#include "sim/cameramodel.h"

#include "benchkit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace h7q8::bench;
constexpr int COPY_COMMANDS = h7q8::camerafile::WORDS;

// The camera on the master end of a fresh pseudo-terminal, on its own thread.
class PacedCamera
{
public:
    PacedCamera()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            std::perror("posix_openpt");
            return;
        }
        m_slavePath = ptsname(m_master);
        // Held open so the master never reads EIO while a client opens and closes.
        m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY);
        SetRaw(m_slave);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] { serve(); });
    }
    ~PacedCamera()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_slave >= 0; }
    const std::string &slavePath() const { return m_slavePath; }

    // Command frames heard so far, the first byte's arrival of each, and the
    // departure of each reply's last byte.
    size_t frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames.size();
    }
    size_t replies() const
    {
        std::lock_guard lock(m_mutex);
        return m_replyOut.size();
    }
    QByteArray frame(size_t i) const
    {
        std::lock_guard lock(m_mutex);
        return m_frames.at(i);
    }
    Clock::time_point firstIn(size_t i) const
    {
        std::lock_guard lock(m_mutex);
        return m_firstIn.at(i);
    }
    Clock::time_point replyOut(size_t i) const
    {
        std::lock_guard lock(m_mutex);
        return m_replyOut.at(i);
    }
    // The camera's EEPROM; read only once the line is quiet.
    std::array<std::uint16_t, 1024> eeprom() const
    {
        std::lock_guard lock(m_mutex);
        return m_camera.eeprom;
    }

private:
    void serve()
    {
        struct Pending {
            char byte;
            Clock::time_point at;
        };
        std::deque<Pending> inbound, outbound;
        std::deque<bool> lastOfReply;
        Clock::time_point inLineFree{}, outLineFree{};
        QByteArray frameIn;
        bool frameOpen = false;
        while (!m_stop) {
            if (WaitForLine(m_master, inbound, outbound, std::chrono::milliseconds(20))) {
                char buffer[4096];
                const ssize_t got = ::read(m_master, buffer, sizeof buffer);
                const Clock::time_point in = Clock::now();
                for (ssize_t i = 0; i < got; ++i) {
                    if (!frameOpen && buffer[i] == char(h7q8::STX)) {
                        frameOpen = true;
                        frameIn.clear();
                        std::lock_guard lock(m_mutex);
                        m_firstIn.push_back(in);
                    }
                    if (frameOpen) {
                        frameIn += buffer[i];
                        if (frameIn.size() == h7q8::COMMAND_FRAME_SIZE) {
                            std::lock_guard lock(m_mutex);
                            m_frames.push_back(frameIn);
                            frameOpen = false;
                        }
                    }
                    inLineFree = std::max(inLineFree, in) + BYTE_TIME;
                    inbound.push_back({buffer[i], inLineFree});
                }
            }
            const Clock::time_point t = Clock::now();
            while (!inbound.empty() && inbound.front().at <= t) {
                QByteArray answer;
                {
                    std::lock_guard lock(m_mutex);
                    answer = m_camera.receive(QByteArray(1, inbound.front().byte));
                }
                const Clock::time_point heard = inbound.front().at;
                inbound.pop_front();
                for (qsizetype i = 0; i < answer.size(); ++i) {
                    outLineFree = std::max(outLineFree, heard) + BYTE_TIME;
                    outbound.push_back({answer[i], outLineFree});
                    lastOfReply.push_back(i == answer.size() - 1);
                }
            }
            while (!outbound.empty() && outbound.front().at <= Clock::now()) {
                if (::write(m_master, &outbound.front().byte, 1) != 1)
                    break;
                if (lastOfReply.front()) {
                    std::lock_guard lock(m_mutex);
                    m_replyOut.push_back(Clock::now());
                }
                outbound.pop_front();
                lastOfReply.pop_front();
            }
        }
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    h7q8::sim::CameraModel m_camera;
    std::vector<QByteArray> m_frames;
    std::vector<Clock::time_point> m_firstIn, m_replyOut;
};

// Runs the event loop until `done` holds or `seconds` pass; false on time-out.
bool RunUntil(const std::function<bool()> &done, int seconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

struct Run {
    bool ok = false;
    double time = 0;                 // first command byte in to the last reply byte out, ms
    std::vector<double> turnarounds; // a reply's last byte out to the next command's first byte in, ms
    std::vector<QByteArray> frames;
};

Run Measure(const PacedCamera &camera, size_t first)
{
    Run r;
    r.ok = true;
    r.time = Ms(camera.replyOut(first + COPY_COMMANDS - 1) - camera.firstIn(first));
    for (size_t i = first; i + 1 < first + COPY_COMMANDS; ++i) {
        r.turnarounds.push_back(Ms(camera.firstIn(i + 1) - camera.replyOut(i)));
        r.frames.push_back(camera.frame(i));
    }
    r.frames.push_back(camera.frame(first + COPY_COMMANDS - 1));
    return r;
}

// The window on the real serial path: service mode, the Copy page, Camera->PC.
Run ToolRun(const QString &file)
{
    PacedCamera camera;
    if (!camera.ok())
        return {};
    h7q8::ScriptedDialogs dialogs;
    auto *line = new h7q8::SerialTransport;
    h7q8::TFH7Q3 window(line, QString::fromStdString(camera.slavePath()), &dialogs);
    auto quiet = [&] {
        return window.sequencer().TransferStep == 0 && camera.replies() == camera.frames();
    };
    if (!RunUntil(quiet, 30))
        return {};
    window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
    window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(h7q8::PageCopy);
    if (!RunUntil(quiet, 30))
        return {};
    const size_t first = camera.frames();
    auto *page = window.findChild<h7q8::CopyPage *>();
    dialogs.fileAnswers << file;
    window.findChild<QPushButton *>(QStringLiteral("CtopOK2"))->click();
    const bool finished = RunUntil([&] { return page->mode() == -1 && quiet(); }, 120);
    if (!finished || camera.replies() < first + COPY_COMMANDS || !dialogs.messages.isEmpty()) {
        std::fprintf(stderr, "h7q8-copybench: the copy did not finish\n");
        return {};
    }
    QFile written(file);
    h7q8::camerafile::Words words{};
    const auto eeprom = camera.eeprom();
    std::copy(eeprom.begin(), eeprom.end(), words.begin());
    if (!written.open(QIODevice::ReadOnly) || written.readAll() != h7q8::camerafile::FormatCameraFile(words)) {
        std::fprintf(stderr, "h7q8-copybench: the file is not the camera's EEPROM\n");
        return {};
    }
    return Measure(camera, first);
}

// The bare client: each command written, its reply read, nothing else.
Run BareRun(const std::vector<QByteArray> &frames)
{
    PacedCamera camera;
    if (!camera.ok())
        return {};
    const int fd = ::open(camera.slavePath().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return {};
    SetRaw(fd);
    for (const QByteArray &frame : frames) {
        if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size()) {
            ::close(fd);
            return {};
        }
        int have = 0;
        bool inFrame = false;
        while (have < h7q8::REPLY_FRAME_SIZE) {
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fd);
                return {};
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (!inFrame && buffer[i] == char(h7q8::STX))
                    inFrame = true;
                if (inFrame)
                    ++have;
            }
        }
    }
    // The last reply's departure is recorded after its last byte was written.
    while (camera.replies() < frames.size())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
    return Measure(camera, 0);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
            return 2;
        }
    }
    // Wake-ups at the paced byte times, not up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.dat"));

    const double wire = Ms(BYTE_TIME) * COPY_COMMANDS * (h7q8::COMMAND_FRAME_SIZE + h7q8::REPLY_FRAME_SIZE);
    std::vector<double> toolTimes, bareTimes, toolTurns, bareTurns;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(file);
        const Run t = ToolRun(file);
        if (!t.ok) {
            std::fprintf(stderr, "h7q8-copybench: the tool's run failed\n");
            return 1;
        }
        const Run b = BareRun(t.frames);
        if (!b.ok) {
            std::fprintf(stderr, "h7q8-copybench: the bare client failed\n");
            return 1;
        }
        toolTimes.push_back(t.time);
        bareTimes.push_back(b.time);
        toolTurns.insert(toolTurns.end(), t.turnarounds.begin(), t.turnarounds.end());
        bareTurns.insert(bareTurns.end(), b.turnarounds.begin(), b.turnarounds.end());
        std::fprintf(stderr, "round %d: tool %.1f ms (%.4f of the wire), bare client %.1f ms (%.4f)\n",
                     round + 1, t.time, t.time / wire, b.time, b.time / wire);
    }
    const double tool = Median(toolTimes), bare = Median(bareTimes);
    std::printf("Camera->PC over a pseudo-terminal paced at 9600 baud, %d rounds, %d commands, wire time %.1f ms\n",
                rounds, COPY_COMMANDS, wire);
    std::printf("%-28s %12s %12s\n", "median", "tool", "bare client");
    std::printf("%-28s %9.1f ms %9.1f ms\n", "copy time", tool, bare);
    std::printf("%-28s %12.4f %12.4f\n", "copy time / wire time", tool / wire, bare / wire);
    std::printf("%-28s %9.3f ms %9.3f ms\n", "turnaround median", Median(toolTurns), Median(bareTurns));
    std::printf("%-28s %9.3f ms %9.3f ms\n", "turnaround max",
                toolTurns.empty() ? 0 : *std::max_element(toolTurns.begin(), toolTurns.end()),
                bareTurns.empty() ? 0 : *std::max_element(bareTurns.begin(), bareTurns.end()));
    // What each side adds to the wire: its turnarounds, summed over a copy.
    auto share = [&](const std::vector<double> &turns) {
        double sum = 0;
        for (double turn : turns)
            sum += turn;
        return sum / double(rounds) / wire;
    };
    std::printf("%-28s %12.4f %12.4f\n", "turnarounds / wire time", share(toolTurns), share(bareTurns));
    std::printf("tool / bare client: %.4f\n", tool / bare);
    return 0;
}
