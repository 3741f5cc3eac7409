// h7q8-monitorbench: what the line monitor costs a round trip.
//
// The window runs on the simulated camera in process. By default the line
// takes no time (each answer comes at the next turn of the event loop), so
// what is measured is the tool's own work per round trip: send, receive,
// dispatch, decoders, and with the monitor open its listing too. Alternately
// in the same run, blocks of Easy page loads run with Option > Line Monitor
// closed and open (shown, listening, its view refreshed as a user sees it).
// Prints the median time per round trip of each and the ratio.
//
//   h7q8-monitorbench [--blocks 20] [--loads 20] [--paced]
//   (--paced: answers paced as a 9600-baud line, as a real camera's)

#include "app/linemonitor.h"
#include "app/mainwindow.h"
#include "sim/simtransport.h"
#include "ui/dialogs.h"

#include "benchkit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace h7q8;
using h7q8::bench::Median;

namespace {

// Runs `loads` Easy page loads one after another; microseconds per round trip.
double Block(TFH7Q3 &window, int loads, int stepsPerLoad)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < loads; ++i) {
        window.ReLoadClick();
        while (window.sequencer().TransferStep != 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return double(clock.nsecsElapsed()) / 1000.0 / double(loads * stepsPerLoad);
}

} // namespace

int main(int argc, char *argv[])
{
    int blocks = 20, loads = 20;
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--blocks") && i + 1 < argc)
            blocks = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--loads") && i + 1 < argc)
            loads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--paced"))
            paced = true;
        else {
            std::fprintf(stderr, "usage: h7q8-monitorbench [--blocks N] [--loads N] [--paced]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto *line = new sim::SimTransport;
    if (!paced)
        line->setMicrosecondsPerByte(0);
    ScriptedDialogs dialogs;
    TFH7Q3 window(line, QStringLiteral("simulated camera"), &dialogs);
    window.show();
    const int steps = window.sequencer().pageLoad(PageEasy).endStep();
    LineMonitor &monitor = *window.lineMonitor();

    Block(window, 2, steps); // warm up: first paint, caches
    std::vector<double> closed, open;
    qint64 listed = 0;
    for (int b = 0; b < blocks; ++b) {
        monitor.hide();
        QCoreApplication::processEvents();
        closed.push_back(Block(window, loads, steps));
        monitor.show();
        QCoreApplication::processEvents();
        const qint64 before = monitor.log().added();
        open.push_back(Block(window, loads, steps));
        listed += monitor.log().added() - before;
    }
    monitor.hide();
    const double c = Median(closed), o = Median(open);
    std::printf("round trips per block: %d (%d Easy loads of %d steps), %d blocks each way%s\n",
                loads * steps, loads, steps, blocks, paced ? ", paced at 9600 baud" : ", no line time");
    std::printf("monitor closed: median %.1f us per round trip (min %.1f)\n", c,
                *std::min_element(closed.begin(), closed.end()));
    std::printf("monitor open:   median %.1f us per round trip (min %.1f), %lld entries listed\n", o,
                *std::min_element(open.begin(), open.end()), static_cast<long long>(listed));
    std::printf("ratio open/closed: %.3f\n", c > 0 ? o / c : 0.0);
    if (!dialogs.messages.isEmpty())
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(dialogs.messages.first().text));
    return 0;
}
