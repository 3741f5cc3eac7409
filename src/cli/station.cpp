/*
 * Runs an EEPROM job on several serial ports in parallel, one PortWorker thread per port, each
 * owning its SerialTransport and event loop. RunStation fixes the file names up front, starts all
 * workers, waits for them and returns the worst exit code. Workers share the job, a stop flag, an
 * optional log and a Console whose mutex keeps each printed line whole. In wait mode a worker
 * loops: it probes until a camera answers, runs the unit, probes until the camera stays silent,
 * closes the line and repeats until the stop flag is set. InstallInterruptFlag's signal handler
 * sets that flag.
 */
#include "station.h"

#include "../link/serialtransport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>

namespace h7q8 {

namespace {

std::atomic<bool> g_interrupted{false};
// Only a lock-free atomic may be stored from a signal handler; the build fails otherwise.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnInterrupt(int)
{
    g_interrupted.store(true);
}

// Lines from every port's thread, each whole and flushed at once.
class Console
{
public:
    Console(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}
    void progress(const QString &port, const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        m_err << port << ": " << text << "\n";
        m_err.flush();
    }
    void result(const QString &line)
    {
        QMutexLocker lock(&m_mutex);
        m_out << line << "\n";
        m_out.flush();
    }

private:
    QMutex m_mutex;
    QTextStream &m_out;
    QTextStream &m_err;
};

// A port's progress as whole lines, one at each tenth: "PORT: backup 40%".
class LineProgress : public ProgressSink
{
public:
    LineProgress(Console &console, QString port) : m_console(console), m_port(std::move(port)) {}
    void begin(const QString &phase, int total) override
    {
        m_phase = phase;
        m_total = total;
        // -1 matches no tenth, so step(0) below always prints the phase's 0% line.
        m_tenth = -1;
        m_done = 0;
        step(0);
    }
    void step(int done) override
    {
        m_done = done;
        // A total of 0 counts as complete. With 400 words, 160 done gives 40% (tenth 4) and
        // prints; 170 gives 42%, the same tenth, so nothing is printed.
        const int percent = m_total ? done * 100 / m_total : 100;
        if (percent / 10 == m_tenth)
            return;
        m_tenth = percent / 10;
        m_console.progress(m_port, QStringLiteral("%1 %2%").arg(m_phase).arg(percent));
    }
    void broken() override
    {
        m_console.progress(m_port, QStringLiteral("%1 stopped at %2 of %3 words").arg(m_phase).arg(m_done).arg(m_total));
    }

private:
    Console &m_console;
    QString m_port;
    QString m_phase;
    int m_total = 0;
    int m_done = 0;
    int m_tenth = -1;
};

// Owned by RunStation and referenced by every worker; it must outlive them, which RunStation
// ensures by waiting for all threads before returning.
struct Shared {
    const EepromJob &job;
    Console console;
    const std::atomic<bool> &stop;
    UnitLog *log;
};

// Lets the port's own events run (its line, a loss of it) for `ms`, or until stopped.
void Pause(int ms, const std::atomic<bool> &stop)
{
    QElapsedTimer clock;
    clock.start();
    while (!stop && clock.elapsed() < ms) {
        QEventLoop loop;
        // Each pass runs this thread's events for at most 50 ms, so a stop is noticed within about
        // that long.
        QTimer::singleShot(int(std::min<qint64>(50, ms - clock.elapsed())), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// One port: its own thread, line and event loop.
class PortWorker : public QThread
{
public:
    PortWorker(Shared &shared, QString port, QString file)
        : m_s(shared), m_port(std::move(port)), m_file(std::move(file))
    {
    }
    int worst() const { return m_worst; }

protected:
    void run() override
    {
        SerialTransport line;
        // In wait mode the station loop opens the line itself and reopens it for each camera.
        if (m_s.job.wait) {
            station(line);
        } else if (!line.open(m_port, 9600)) {
            UnitResult r = blank();
            r.exitCode = ExitCamera;
            r.message = QStringLiteral("%1 failed: cannot open %2: %3").arg(m_s.job.command, m_port, line.errorString());
            report(r);
        } else {
            report(serve(line, m_file));
        }
        line.close();
    }

private:
    UnitResult blank() const
    {
        UnitResult r;
        r.command = m_s.job.command;
        r.port = m_port;
        r.cameraId = m_s.job.client.cameraId;
        r.started = QDateTime::currentDateTimeUtc();
        return r;
    }

    // The operation on the camera at the other end of the open line.
    UnitResult serve(Transport &line, QString file)
    {
        const PortEntry identity = StationPortIdentity(m_port);
        // A worker starts with no file only in wait mode. Non-backup commands then use the job's
        // file as given, while backup names a new file from the pattern for each camera, using
        // that camera's time.
        if (file.isEmpty() && m_s.job.command != QLatin1String("backup"))
            file = m_s.job.file;
        if (file.isEmpty()) {
            QString error;
            file = ExpandFilePattern(m_s.job.file, m_port, identity.serialNumber, QDateTime::currentDateTimeUtc(),
                                     error);
            if (file.isEmpty()) {
                UnitResult r = blank();
                r.stableName = identity.byId;
                r.exitCode = ExitUsage;
                r.message = QStringLiteral("%1 refused: %2").arg(m_s.job.command, error);
                return r;
            }
        }
        EepromClient::Options options = m_s.job.client;
        // The client checks the shared stop flag, so an interrupt ends the transfer at its next
        // word.
        options.stop = &m_s.stop;
        EepromClient client(line, options);
        LineProgress progress(m_s.console, m_port);
        UnitResult r = RunEepromUnit(m_s.job, client, m_port, file, progress, &m_s.stop);
        r.stableName = identity.byId;
        if (client.timeouts())
            m_s.console.progress(m_port, QStringLiteral("%1 replies did not come in time and were asked for again")
                                             .arg(client.timeouts()));
        return r;
    }

    void report(const UnitResult &r)
    {
        ++m_units;
        // The worker's exit code is the highest over its units; a log that cannot be written is
        // only reported and does not change it.
        m_worst = std::max(m_worst, r.exitCode);
        m_s.console.result(m_s.job.json ? QString::fromUtf8(UnitResultJson(r)) : m_port + QStringLiteral(": ") + r.message);
        QString why;
        if (m_s.log && !m_s.log->append(r, why))
            m_s.console.progress(m_port, QStringLiteral("cannot write the log %1: %2").arg(m_s.job.log, why));
    }

    // Whether a camera answers on the open line: any good reply, refused or not.
    bool probe(Transport &line)
    {
        EepromClient::Options options = m_s.job.client;
        options.retries = 0;
        // No retries and at most a one-second wait keep a probe of an absent camera short.
        options.timeoutMs = std::min(options.timeoutMs, 1000);
        options.stop = &m_s.stop;
        EepromClient client(line, options);
        QString why;
        client.readWord(0, why);
        // readWord's own success is ignored; only the client's count of replies decides.
        return client.replies() > 0;
    }

    bool waitForCamera(SerialTransport &line)
    {
        while (!m_s.stop) {
            // A line closed after the previous camera, or lost, is reopened here before each
            // probe; a failed open just waits for the next try.
            if ((line.isOpen() || line.open(m_port, 9600)) && probe(line))
                return true;
            Pause(PROBE_INTERVAL_MS, m_s.stop);
        }
        return false;
    }

    bool waitUntilGone(SerialTransport &line)
    {
        QElapsedTimer silent;
        silent.start();
        while (!m_s.stop) {
            if (!line.isOpen())
                return true;
            if (probe(line))
                silent.restart();
            else if (!line.isOpen() || silent.elapsed() >= GONE_AFTER_MS)
                return true;
            Pause(PROBE_INTERVAL_MS, m_s.stop);
        }
        return false;
    }

    void station(SerialTransport &line)
    {
        while (!m_s.stop) {
            m_s.console.progress(m_port, QStringLiteral("waiting for a camera"));
            if (!waitForCamera(line))
                break;
            m_s.console.progress(m_port, QStringLiteral("camera answers"));
            report(serve(line, QString()));
            m_s.console.progress(m_port, QStringLiteral("waiting for the camera to go"));
            if (!waitUntilGone(line))
                break;
            // Closing makes waitForCamera open the port afresh for the next camera.
            line.close();
            m_s.console.progress(m_port, QStringLiteral("camera gone"));
        }
        m_s.console.progress(m_port, QStringLiteral("stopped after %1 cameras").arg(m_units));
    }

    Shared &m_s;
    QString m_port;
    QString m_file; // the unit's file; empty: from the pattern at each unit
    int m_worst = ExitOk;
    int m_units = 0;
};

} // namespace

const std::atomic<bool> &InstallInterruptFlag()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The first signal asks for a clean stop; the handler then is the default again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return g_interrupted;
}

PortEntry StationPortIdentity(const QString &port)
{
    // The port list is one for the process; its source is not made for several threads.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    PortEntry entry = IdentifyPort(Ports(), port);
    // When the system does not list the port but it was given by its by-id path, that path is its
    // stable name.
    if (entry.byId.isEmpty() && port.startsWith(QLatin1String("/dev/serial/by-id/")))
        entry.byId = port;
    return entry;
}

int RunStation(const EepromJob &job, QTextStream &out, QTextStream &err, const std::atomic<bool> &stop,
               UnitLog *log)
{
    Shared shared{job, Console(out, err), stop, log};
    std::vector<std::unique_ptr<PortWorker>> workers;
    QStringList files;
    if (!job.wait) {
        // Every name known before anything is sent, and no two the same.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QSet<QString> taken;
        for (const QString &port : job.ports) {
            QString file = job.file;
            if (job.command == QLatin1String("backup")) {
                QString error;
                file = ExpandFilePattern(job.file, port, StationPortIdentity(port).serialNumber, now, error);
                if (file.isEmpty()) {
                    err << "h7q8tool: " << error << "\n";
                    return ExitUsage;
                }
                // Compared by absolute path, so "a.bin" and "./a.bin" count as one file; a clash
                // stops the whole job before any port is touched.
                const QString key = QFileInfo(file).absoluteFilePath();
                if (taken.contains(key)) {
                    err << "h7q8tool: two ports would be written to " << file
                        << "; name the file by {port} or {serial}\n";
                    return ExitUsage;
                }
                taken.insert(key);
            }
            files << file;
        }
    }
    // A station without --port serves port 1, as one port does.
    const QStringList ports = job.ports.isEmpty() ? QStringList{PortDeviceName(1)} : job.ports;
    for (qsizetype k = 0; k < ports.size(); ++k)
        workers.push_back(std::make_unique<PortWorker>(shared, ports[k], files.value(k)));
    for (auto &w : workers)
        w->start();
    int worst = ExitOk;
    for (auto &w : workers) {
        w->wait();
        worst = std::max(worst, w->worst());
    }
    return worst;
}

} // namespace h7q8
