// The adapter pulled out and put back: the tool finds the same adapter again
// (by stable name, serial number or path), reopens it by itself, says so and
// loads the page on show; nothing runs while it waits.

#include "app/mainwindow.h"
#include "link/portinfo.h"
#include "link/reconnect.h"
#include "link/serialtransport.h"
#include "sim/cameramodel.h"
#include "support/faketransport.h"
#include "support/testpty.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QFile>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The machine's serial devices as the test says they are.
struct FakePorts : PortSource {
    // Tests how the tool recovers when its serial adapter disappears and comes back. FakePorts
    // stands in for the machine's device list and is installed with SetPorts in init.
    // PluggableLine opens only devices that this list holds, so removing an entry and unplugging
    // the line makes the link lost, and plugging the entry back lets the ReconnectWatcher's next
    // look succeed. Most tests call look() directly and finish page loads with answer().
    // waitingCostsNothing lets the watcher's own timer run, and the last test uses a real
    // pseudo-terminal behind a symbolic link. Each test's window is destroyed in cleanup before
    // the fake list is uninstalled.
    QList<PortEntry> list;
    qint64 stamp = 0; // moved on by the test when a device comes or goes
    // Counts calls to ports(), and is mutable because ports() is const. waitingCostsNothing uses
    // it to check how often the watcher lists devices while it waits.
    mutable int listings = 0;
    // A caller can notice a change in the device set by comparing this number, without listing the
    // ports.
    qint64 devicesStamp() const override { return stamp; }
    QList<PortEntry> ports() const override
    {
        ++listings;
        return list;
    }
    // A path counts as present when it is either an entry's device node or its stable by-id name.
    bool exists(const QString &path) const override
    {
        for (const PortEntry &e : list)
            if (e.device == path || e.byId == path)
                return true;
        return false;
    }
    // Maps a stable by-id name to the node it currently points at, as a symbolic link would. An
    // empty byId never matches, and any other path is returned unchanged.
    QString resolve(const QString &path) const override
    {
        for (const PortEntry &e : list)
            if (!e.byId.isEmpty() && e.byId == path)
                return e.device;
        return path;
    }
    QString deviceGroup(const QString &) const override { return {}; }
    QString deviceHolder(const QString &) const override { return {}; }
    // Drops every entry on that node and moves the stamp, so a watcher that compares stamps sees
    // the change.
    void remove(const QString &node)
    {
        list.removeIf([&](const PortEntry &e) { return e.device == node; });
        ++stamp;
    }
    // Replaces the whole list with this one entry rather than adding to it, so a plug after a
    // remove leaves exactly one device. The stamp moves as it does for a remove.
    void plug(const PortEntry &e)
    {
        list = {e};
        ++stamp;
    }
};

// A line that opens only what is plugged in (and, when told, refuses a
// device that is back but not ready).
struct PluggableLine : FakeTransport {
    explicit PluggableLine(const FakePorts &p) : ports(p) {}
    // Decides success before handing over to FakeTransport::open. refusals is decremented only
    // when the device exists, because && stops early. With refusals = 2, the first two opens see 2
    // and 1 and fail, and the third sees 0 and succeeds.
    bool open(const QString &device, int baud) override
    {
        openSucceeds = ports.exists(device) && refusals-- <= 0;
        openError = openSucceeds ? QString() : QStringLiteral("no such device");
        return FakeTransport::open(device, baud);
    }
    // The FakePorts is held by reference and must outlive this line.
    const FakePorts &ports;
    int refusals = 0;
};

// Builds a USB adapter entry. Only with stableName does it get a by-id name, and that name embeds
// the serial number, so adapters with different serials get different stable names.
PortEntry Adapter(const QString &node, const QString &serial, bool stableName)
{
    PortEntry e;
    e.device = node;
    e.description = QStringLiteral("USB-Serial Controller");
    e.manufacturer = QStringLiteral("Prolific");
    e.serialNumber = serial;
    if (stableName)
        e.byId = QStringLiteral("/dev/serial/by-id/usb-Prolific_%1-if00-port0").arg(serial);
    e.usb = true;
    return e;
}

// Returns the CPU time used by the whole process, not wall time, so the waiting test can tell
// sleeping apart from busy polling.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs an event loop for ms milliseconds so timers and notifiers fire in the meantime; a plain
// sleep would block them.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Needed so that PortEntry can be a QTest data column.
Q_DECLARE_METATYPE(h7q8::PortEntry)

class TestReconnect : public QObject
{
    Q_OBJECT
private:
    // Installed globally with SetPorts in init. init reassigns it instead of replacing the object,
    // so the pointer handed to SetPorts stays valid.
    FakePorts ports;
    // Never deleted by the fixture. It is handed to the window in start and kept so the test can
    // drive and inspect the line.
    PluggableLine *line = nullptr;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFH7Q3> window;

    // Creates a fresh line bound to the fake ports, then a window on device. The name given here
    // is the one the window tries to open first.
    void start(const QString &device)
    {
        line = new PluggableLine(ports);
        window = std::make_unique<TFH7Q3>(line, device, &dialogs);
        QCoreApplication::processEvents(); // the window settles, as in the running tool
    }
    // Answers the last command as the camera does.
    void answer()
    {
        // The reply is 0xA0 followed by bytes 2 and 3 of the last command: for 31 60 00 it sends
        // A0 60 00.
        const FrameStore &f = window->link().store();
        line->reply({0xA0, f.cmd(2), f.cmd(3)});
    }
    void finishLoad()
    {
        // Answers until TransferStep drops to 0. The cap of 64 answers makes a load that never
        // ends fail the test instead of hanging it.
        for (int n = 0; window->sequencer().TransferStep != 0 && n < 64; ++n)
            answer();
    }
    ReconnectWatcher &watcher() { return window->reconnectWatcher(); }
    // Both halves are needed: removing the entry makes the device absent to the watcher, and
    // unplugging the line makes the link itself notice the loss.
    void unplug(const QString &node)
    {
        ports.remove(node);
        line->unplug();
    }

private slots:
    void init()
    {
        ports = FakePorts{};
        dialogs = ScriptedDialogs{};
        SetPorts(&ports);
    }
    void cleanup()
    {
        // The window goes first, while the fake list it may still consult is installed.
        window.reset();
        SetPorts(nullptr);
    }

    void comesBackAndLoadsAgain_data()
    {
        QTest::addColumn<PortEntry>("was");
        QTest::addColumn<QString>("openedBy");   // the name the user gave
        QTest::addColumn<PortEntry>("back");     // as it is listed when it is back
        QTest::addColumn<QString>("reopened");   // the name it is opened by again
        const PortEntry a = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        PortEntry aMoved = a;
        aMoved.device = QStringLiteral("/dev/ttyUSB3");
        const PortEntry b = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), false);
        PortEntry bMoved = b;
        bMoved.device = QStringLiteral("/dev/ttyUSB3");
        PortEntry plain;
        plain.device = QStringLiteral("/dev/ttyS0");
        QTest::newRow("stable name, same node") << a << a.byId << a << a.byId;
        QTest::newRow("stable name, another node") << a << a.byId << aMoved << a.byId;
        QTest::newRow("node of an adapter with a stable name, another node") << a << a.device << aMoved
                                                                            << aMoved.device;
        QTest::newRow("serial number only, another node") << b << b.device << bMoved << bMoved.device;
        QTest::newRow("nothing but a path") << plain << plain.device << plain << plain.device;
    }
    void comesBackAndLoadsAgain()
    {
        QFETCH(PortEntry, was);
        QFETCH(QString, openedBy);
        QFETCH(PortEntry, back);
        QFETCH(QString, reopened);
        // Only this entry is listed, so the window opens it and the watcher records it as the
        // adapter to look for.
        ports.list = {was};
        start(openedBy);
        finishLoad();
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(watcher().adapter().serialNumber, was.serialNumber);

        // The loss is reported once, as one message mentioning lost and a change of the status
        // panel, and the watcher starts watching.
        unplug(was.device);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("lost")));
        QCOMPARE(window->statusPanelText(0), QStringLiteral("Comm. Lost"));
        QVERIFY(watcher().watching());
        // Gone: looking opens nothing and says nothing.
        const int opens = line->openCount;
        // Looks while the device is absent must neither try to open anything nor add messages.
        for (int i = 0; i < 3; ++i)
            watcher().look();
        QCOMPARE(line->openCount, opens);
        QCOMPARE(dialogs.messages.size(), 1);

        ports.plug(back);
        // Writes are cleared so that commands(3) below sees only what the reload sends.
        line->clearWrites();
        // A single look after the plug reopens the line, clears the lost state, stops the watch
        // and updates the window's device name.
        watcher().look();
        QCOMPARE(line->openCount, opens + 1);
        QCOMPARE(line->openedDevice, reopened);
        QVERIFY(line->isOpen());
        QVERIFY(!window->link().lineLost());
        QVERIFY(!watcher().watching());
        QCOMPARE(window->device(), reopened);
        QCOMPARE(window->statusPanelText(0), QStringLiteral("Comm. Reconnected"));
        // The page on show loads again, from its first step, and runs to its end.
        QCOMPARE(line->commands(3), QList<QByteArray>{Bytes("31 60 00")});
        finishLoad();
        QCOMPARE(window->sequencer().TransferStep, 0);
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("Panel4"))->isEnabled());
        // Reconnecting adds no message; only the loss was reported.
        QCOMPARE(dialogs.messages.size(), 1);

        // And again: a second pull is watched for as the first.
        unplug(back.device);
        // Each loss adds its own message, so the count is now 2, and the watch restarts for the
        // adapter as it came back.
        QCOMPARE(dialogs.messages.size(), 2);
        ports.plug(back);
        watcher().look();
        QVERIFY(line->isOpen());
    }

    void anotherAdapterIsNotTaken()
    {
        // Same node but a different serial number and by-id name: the watcher must not open it,
        // and the link stays lost.
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        ports.list = {mine};
        start(mine.byId);
        finishLoad();
        unplug(mine.device);
        const int opens = line->openCount;
        // Another adapter comes up on the same node.
        ports.plug(Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("OTHER77"), true));
        watcher().look();
        QCOMPARE(line->openCount, opens);
        QVERIFY(watcher().watching());
        QVERIFY(window->link().lineLost());
    }

    void notReadyYetIsTriedAgainQuietly()
    {
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        ports.list = {mine};
        start(mine.byId);
        finishLoad();
        unplug(mine.device);
        ports.plug(mine);
        line->refusals = 2; // its permissions are not set yet
        // The first two looks find the device, but the open is refused. Neither look adds a
        // message, and the watch continues.
        watcher().look();
        watcher().look();
        QVERIFY(!line->isOpen());
        QVERIFY(watcher().watching());
        QCOMPARE(dialogs.messages.size(), 1);
        // The third look is the first with refusals at 0, so the open succeeds.
        watcher().look();
        QVERIFY(line->isOpen());
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void whatRanIsNotResumed()
    {
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        ports.list = {mine};
        start(mine.byId);
        // Three answers leave the page load partway through, with TransferStep above 0.
        for (int i = 0; i < 3; ++i)
            answer();
        QVERIFY(window->sequencer().TransferStep > 0);
        // A page change during the load is queued.
        window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageEasy2);
        QCOMPARE(window->sequencer().queueCount(), 1);
        unplug(mine.device);
        // The load stops with the line, as on Cancel, and the queued load is dropped.
        QCOMPARE(window->sequencer().TransferStep, 0);
        QCOMPARE(window->sequencer().queueCount(), 0);
        ports.plug(mine);
        line->clearWrites();
        watcher().look();
        // The page on show loads from its first step.
        QCOMPARE(window->sequencer().queueCount(), 0);
        QCOMPARE(window->sequencer().CurrentLoadPage, std::uint8_t(PageEasy2));
        // The expected first command is taken from the page's own load table at step 0 rather than
        // written out here.
        QString why;
        const LoadCommand step0 = window->sequencer().pageLoad(PageEasy2).loadStep(0, why);
        QCOMPARE(line->commands(step0.length),
                 QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(step0.bytes.data()), step0.length)});
        finishLoad();
        QCOMPARE(window->sequencer().TransferStep, 0);
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void waitingCostsNothing_data()
    {
        QTest::addColumn<bool>("stableName");
        QTest::addColumn<int>("listings"); // port listings while it is away
        QTest::newRow("adapter with a stable name: no listing") << true << 0;
        QTest::newRow("serial number only: one listing per change") << false << 1;
    }
    void waitingCostsNothing()
    {
        QFETCH(bool, stableName);
        QFETCH(int, listings);
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), stableName);
        ports.list = {mine};
        start(mine.byId.isEmpty() ? mine.device : mine.byId);
        finishLoad();
        // The watcher's timer is found by its object name. It must be idle while the line is up
        // and start at 500 ms on a loss.
        auto *timer = watcher().findChild<QTimer *>(QStringLiteral("ReconnectTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        unplug(mine.device);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 500);
        // Two seconds of waiting: four looks, and the process close to idle.
        const double cpu = CpuSeconds();
        const int before = ports.listings;
        Spin(2000);
        const double used = CpuSeconds() - cpu;
        // 2000 ms at a 500 ms interval should give four looks; allowing 3 to 5 leaves room for
        // timer jitter.
        QVERIFY2(watcher().looks() >= 3 && watcher().looks() <= 5, qPrintable(QString::number(watcher().looks())));
        QCOMPARE(ports.listings - before, listings);
        // Less than 0.2 s of CPU in 2 s of waiting means the watcher sleeps between looks rather
        // than polling.
        QVERIFY2(used < 0.2, qPrintable(QStringLiteral("%1 s of CPU in 2 s of waiting").arg(used)));
        qInfo("CPU while waiting: %.4f s in 2 s", used);
        // Back: the timer finds it by itself.
        ports.plug(mine);
        // No look() call here: the running timer must find the device within 3 s and then stop.
        QTRY_VERIFY_WITH_TIMEOUT(line->isOpen(), 3000);
        QVERIFY(!timer->isActive());
        QCOMPARE(window->statusPanelText(0), QStringLiteral("Comm. Reconnected"));
    }

    void loadByHandEndsTheWatch()
    {
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        ports.list = {mine};
        start(mine.byId);
        finishLoad();
        unplug(mine.device);
        ports.plug(mine);
        // Triggering ReLoad while the watcher waits must reopen the line and end the watch, so a
        // later look opens nothing more.
        window->findChild<QAction *>(QStringLiteral("ReLoad"))->trigger();
        QVERIFY(line->isOpen());
        QVERIFY(!watcher().watching());
        const int opens = line->openCount;
        watcher().look();
        QCOMPARE(line->openCount, opens);
    }

    void noReconnectAfterTheWindowClosed()
    {
        const PortEntry mine = Adapter(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("CAM0042"), true);
        ports.list = {mine};
        start(mine.byId);
        finishLoad();
        unplug(mine.device);
        // Closing the window ends the watch. A look afterwards opens nothing, and no message is
        // added.
        window->close();
        QVERIFY(!watcher().watching());
        ports.plug(mine);
        const int opens = line->openCount;
        watcher().look();
        QCOMPARE(line->openCount, opens);
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void noWatchWhenTheLineNeverOpened()
    {
        // The initial open fails and gives one message. Since the line never opened, there is
        // nothing to watch for.
        start(QStringLiteral("/dev/ttyUSB0")); // nothing plugged in
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(!watcher().watching());
    }

    void overAPseudoTerminalBehindALink()
    {
        // The camera's end closes; a new terminal comes up and the same path
        // (a link the test controls) leads to it: the tool reopens it by itself.
        SetPorts(nullptr); // the system's own answers
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("camera"));
        // Points the link at target by creating a new link beside the path and renaming it over
        // the path, so the path switches in one step. A leftover link is removed first because
        // QFile::link fails when the name exists.
        auto repoint = [&](const QString &target) {
            const QString next = dir.filePath(QStringLiteral("camera.next"));
            QFile::remove(next);
            return QFile::link(target, next) && ::rename(QFile::encodeName(next).constData(),
                                                        QFile::encodeName(path).constData()) == 0;
        };
        auto pty = std::make_unique<TestPty>();
        QVERIFY(pty->ok());
        QVERIFY(repoint(pty->slavePath()));

        sim::CameraModel camera;
        int commands = 0;
        std::unique_ptr<QSocketNotifier> cameraEnd;
        // Serves the camera model on the pty's master side: each read is passed to the model, and
        // any reply is written back. commands grows with the bytes received.
        auto serve = [&] {
            cameraEnd = std::make_unique<QSocketNotifier>(pty->master(), QSocketNotifier::Read);
            connect(cameraEnd.get(), &QSocketNotifier::activated, this, [&] {
                const QByteArray in = pty->receive();
                commands += int(in.size() / 19);
                const QByteArray out = camera.receive(in);
                if (!out.isEmpty())
                    pty->send(out);
            });
        };
        serve();
        // A real SerialTransport opens the link path, which the system resolves rather than
        // FakePorts.
        TFH7Q3 w(new SerialTransport, path, &dialogs);
        QVERIFY(w.link().isOpen());
        // The first load must complete against the model, with more than one command seen.
        QTRY_COMPARE_WITH_TIMEOUT(w.sequencer().TransferStep, 0, 10000);
        QVERIFY(commands > 1);

        // Pulled: the link leads nowhere for a while, then to a new terminal.
        QVERIFY(repoint(dir.filePath(QStringLiteral("nowhere"))));
        // The notifier is dropped before the hang-up so that nothing watches the closed master.
        cameraEnd.reset();
        pty->hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 1, 5000);
        QVERIFY(w.link().lineLost());
        QCOMPARE(w.statusPanelText(0), QStringLiteral("Comm. Lost"));
        // 700 ms is longer than one 500 ms interval, so at least one look happens while the link
        // leads nowhere, and it must not reconnect.
        Spin(700);
        QVERIFY(w.link().lineLost());

        // A fresh pty is served before the link is repointed, so the camera answers as soon as the
        // tool reopens.
        pty = std::make_unique<TestPty>();
        QVERIFY(pty->ok());
        commands = 0;
        serve();
        QVERIFY(repoint(pty->slavePath()));
        QTRY_VERIFY_WITH_TIMEOUT(w.link().isOpen(), 5000);
        QCOMPARE(w.statusPanelText(0), QStringLiteral("Comm. Reconnected"));
        QTRY_VERIFY_WITH_TIMEOUT(commands > 1 && w.sequencer().TransferStep == 0, 10000);
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("Panel4"))->isEnabled());
        // Still one message: neither the reconnect nor the close below adds one.
        QCOMPARE(dialogs.messages.size(), 1);
        w.close();
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
