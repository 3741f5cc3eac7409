// Choosing the camera's port: the devices listed (from a list the test
// fills), the chosen one opened and loaded, and open errors that say what to
// do: the device's group, the program holding it, the adapters present.

#include "app/mainwindow.h"
#include "app/portdialog.h"
#include "app/startup.h"
#include "link/portinfo.h"
#include "link/serialtransport.h"
#include "support/faketransport.h"
#include "support/testpty.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <grp.h>
#include <unistd.h>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The machine's serial devices as the test says they are.
struct FakePorts : PortSource {
    QList<PortEntry> list;
    // A device with no entry here makes deviceGroup return an empty string, the same answer as a
    // group set to empty text.
    QMap<QString, QString> groups;  // device -> owning group
    QMap<QString, QString> holders; // device -> program holding it
    QList<PortEntry> ports() const override { return list; }
    // A path counts as present when it matches either an entry's node or its stable name, so both
    // forms of a chosen device pass the check.
    bool exists(const QString &path) const override
    {
        for (const PortEntry &e : list)
            if (e.device == path || e.byId == path)
                return true;
        return false;
    }
    // Maps a stable name back to its node; a node, an unknown path or anything else comes back
    // unchanged. The isEmpty test keeps an empty path from matching a built-in entry, whose byId
    // is empty.
    QString resolve(const QString &path) const override
    {
        for (const PortEntry &e : list)
            if (!e.byId.isEmpty() && e.byId == path)
                return e.device;
        return path;
    }
    QString deviceGroup(const QString &device) const override { return groups.value(device); }
    QString deviceHolder(const QString &device) const override { return holders.value(device); }
};

// Installs a port list for one test and puts the system's back after it.
struct UsePorts {
    explicit UsePorts(PortSource *source) { SetPorts(source); }
    ~UsePorts() { SetPorts(nullptr); }
};

// Builds a USB adapter entry whose stable name follows the /dev/serial/by-id pattern with the
// serial spliced in; serial A9X1 gives ...UART_A9X1-if00-port0. Passing withStableName false, or
// an empty serial, leaves byId empty, which sameAdapter uses to test matching by serial number
// alone.
PortEntry Adapter(const QString &node, const QString &serial, bool withStableName = true)
{
    PortEntry e;
    e.device = node;
    e.description = QStringLiteral("FT232R USB UART");
    e.manufacturer = QStringLiteral("FTDI");
    e.serialNumber = serial;
    if (withStableName && !serial.isEmpty())
        e.byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_%1-if00-port0").arg(serial);
    e.usb = true;
    return e;
}

// Only the node is set, with no description, serial, stable name or USB flag;
// openErrorsSayWhatToDo uses such an entry to have no adapters present.
PortEntry Builtin(const QString &node)
{
    PortEntry e;
    e.device = node;
    return e;
}

// Reads this process's name from /proc/self/comm, the name the holder lookups should report when
// the test itself holds a device; trimmed drops the trailing newline, and an unreadable file
// yields an empty string.
QString OwnProgram()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

// First line of every open-error dialog text the tests expect; the device with its reason, then
// any advice, follow on later lines.
const QString OPEN_ERROR = QStringLiteral("オープンエラー ErrorCode = -1");

} // namespace

// Lets PortEntry be a QTest data column in sameAdapter_data, which QFETCH needs.
Q_DECLARE_METATYPE(h7q8::PortEntry)

class TestPortChooser : public QObject
{
    Q_OBJECT
private:
    // Shared by all test functions; init resets it and installs it as the port source before each
    // one.
    FakePorts ports;

    // A window on a fake line opening `device`; `reason` makes the open fail.
    std::unique_ptr<TFH7Q3> window(FakeTransport *&line, ScriptedDialogs &dialogs, const QString &device,
                                   const QString &reason = QString())
    {
        // The pointer is also handed back through line, so the test can script replies and inspect
        // opens and writes after the window is built.
        line = new FakeTransport;
        // An empty reason means the open succeeds; any text makes the window's first open fail
        // with that text as its error.
        line->openSucceeds = reason.isEmpty();
        line->openError = reason;
        return std::make_unique<TFH7Q3>(line, device, &dialogs);
    }

    // Triggers the Port menu action found by object name and returns the dialog it shows, or null
    // when either is missing, so callers can QVERIFY the result.
    PortDialog *openChooser(TFH7Q3 &w)
    {
        auto *item = w.findChild<QAction *>(QStringLiteral("Port1"));
        if (!item)
            return nullptr;
        item->trigger();
        return w.findChild<PortDialog *>(QStringLiteral("PortDialog"));
    }

    void clickRow(QTreeWidget *list, int row)
    {
        QTreeWidgetItem *item = list->topLevelItem(row);
        // Clicks the centre of the row's rectangle on the viewport, so selection goes through the
        // same mouse path a user takes rather than setCurrentItem.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

private slots:
    void init()
    {
        // Reset first so groups and holders set by an earlier test function don't carry over into
        // this one.
        ports = FakePorts{};
        // Row 0 is ttyS0, row 1 ttyUSB0 (serial A9X1), row 2 ttyUSB1 (serial B7K2); the tests
        // index both ports.list and the dialog's rows by these positions.
        ports.list = {Builtin(QStringLiteral("/dev/ttyS0")), Adapter(QStringLiteral("/dev/ttyUSB0"), "A9X1"),
                      Adapter(QStringLiteral("/dev/ttyUSB1"), "B7K2")};
        SetPorts(&ports);
    }
    // Hands lookups back to the system's own port source after each test function.
    void cleanup() { SetPorts(nullptr); }

    void menuItemListsTheDevicesPresent()
    {
        FakeTransport *line;
        ScriptedDialogs dialogs;
        // ttyUSB1 is row 2 of the list, so the chooser should open with row 2 current.
        auto w = window(line, dialogs, QStringLiteral("/dev/ttyUSB1"));
        auto *item = w->findChild<QAction *>(QStringLiteral("Port1"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&Port…"));
        QVERIFY(item->isEnabled());
        PortDialog *chooser = openChooser(*w);
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        auto *list = chooser->findChild<QTreeWidget *>(QStringLiteral("PortList"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 3);
        // Column order the dialog must use; each row's cells are checked against the entry's
        // fields in this same order.
        const QStringList header{"Device", "Description", "Manufacturer", "Serial number", "Stable name"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(list->headerItem()->text(c), header[c]);
        for (int row = 0; row < 3; ++row) {
            const PortEntry &e = ports.list[row];
            const QStringList shown{e.device, e.description, e.manufacturer, e.serialNumber, e.byId};
            for (int c = 0; c < shown.size(); ++c)
                QCOMPARE(list->topLevelItem(row)->text(c), shown[c]);
        }
        // The line in use starts chosen.
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 2);
        // isVisibleTo(chooser) checks the label relative to the dialog, so the no-device notice
        // must stay hidden while devices are listed.
        QVERIFY(!chooser->findChild<QLabel *>(QStringLiteral("PortNone"))->isVisibleTo(chooser));
    }

    void choosingOpensTheDeviceAndLoadsThePage_data()
    {
        // Row 1 has a stable name, so the device opened is its by-id path rather than ttyUSB0; row
        // 0 has none and is opened by its node.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("opened");
        QTest::newRow("an adapter, by its stable name")
            << 1 << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0");
        QTest::newRow("a built-in port, by its node") << 0 << QStringLiteral("/dev/ttyS0");
    }
    void choosingOpensTheDeviceAndLoadsThePage()
    {
        QFETCH(int, row);
        QFETCH(QString, opened);
        FakeTransport *line;
        ScriptedDialogs dialogs;
        auto w = window(line, dialogs, QStringLiteral("/dev/ttyUSB1"));
        // The Easy load runs on the old line, two steps in.
        for (int i = 0; i < 2; ++i)
            line->reply({0xA0, w->link().store().cmd(2), w->link().store().cmd(3)});
        QVERIFY(w->sequencer().TransferStep > 0);
        // Drops the old line's writes so commands(3) below sees only what was sent after the
        // switch.
        line->clearWrites();
        PortDialog *chooser = openChooser(*w);
        auto *list = chooser->findChild<QTreeWidget *>(QStringLiteral("PortList"));
        clickRow(list, row);
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("PortOpen")), Qt::LeftButton);
        // Two opens: the window's own at construction, then the chosen device.
        QCOMPARE(line->openCount, 2);
        QCOMPARE(line->openedDevice, opened);
        QCOMPARE(w->device(), opened);
        QVERIFY(line->isOpen());
        // The load of the page on show starts again from its first step.
        QCOMPARE(line->commands(3), QList<QByteArray>{Bytes("31 60 00")});
        QCOMPARE(w->statusPanelText(0), QStringLiteral("Comm. Connecting"));
        QVERIFY(dialogs.messages.isEmpty());
        // QTRY_VERIFY keeps processing events until the dialog is gone or the wait times out.
        QTRY_VERIFY(!w->findChild<PortDialog *>(QStringLiteral("PortDialog")));
    }

    void cancelChangesNothing()
    {
        FakeTransport *line;
        ScriptedDialogs dialogs;
        auto w = window(line, dialogs, QStringLiteral("/dev/ttyUSB1"));
        // Any write after this point would show that Cancel talked to the camera.
        line->clearWrites();
        PortDialog *chooser = openChooser(*w);
        clickRow(chooser->findChild<QTreeWidget *>(QStringLiteral("PortList")), 0);
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("PortCancel")), Qt::LeftButton);
        // Still only the window's own open: Cancel must not reopen or switch, even after a row was
        // clicked.
        QCOMPARE(line->openCount, 1);
        QCOMPARE(w->device(), QStringLiteral("/dev/ttyUSB1"));
        QVERIFY(line->writes.isEmpty());
    }

    void noDevicePresent()
    {
        // Cleared before the window is built, so the dialog's first listing is empty.
        ports.list.clear();
        FakeTransport *line;
        ScriptedDialogs dialogs;
        auto w = window(line, dialogs, QStringLiteral("/dev/ttyUSB1"));
        PortDialog *chooser = openChooser(*w);
        QCOMPARE(chooser->findChild<QTreeWidget *>(QStringLiteral("PortList"))->topLevelItemCount(), 0);
        QVERIFY(chooser->findChild<QLabel *>(QStringLiteral("PortNone"))->isVisibleTo(chooser));
        QVERIFY(!chooser->findChild<QPushButton *>(QStringLiteral("PortOpen"))->isEnabled());
        // Plugged in while the window is open: Refresh finds it.
        ports.list = {Adapter(QStringLiteral("/dev/ttyUSB0"), "A9X1")};
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("PortRefresh")), Qt::LeftButton);
        QCOMPARE(chooser->findChild<QTreeWidget *>(QStringLiteral("PortList"))->topLevelItemCount(), 1);
        QVERIFY(chooser->findChild<QPushButton *>(QStringLiteral("PortOpen"))->isEnabled());
        // The single new row becomes the choice, and an adapter with a stable name is reported by
        // that name rather than its node.
        QCOMPARE(chooser->chosenDevice(), ports.list[0].byId);
    }

    void chosenDeviceThatFailsSaysWhy()
    {
        FakeTransport *line;
        ScriptedDialogs dialogs;
        auto w = window(line, dialogs, QStringLiteral("/dev/ttyUSB1"));
        // The group is set for the node while the choice below uses the stable name, so the advice
        // must resolve the stable name to ttyUSB0 before looking up the group.
        ports.groups[QStringLiteral("/dev/ttyUSB0")] = QStringLiteral("dialout");
        // Set after construction, so the window's first open succeeded and only the switch fails.
        line->openSucceeds = false;
        line->openError = QStringLiteral("permission denied");
        line->clearWrites();
        w->choosePort(ports.list[1].byId);
        QCOMPARE(dialogs.texts(),
                 QStringList{OPEN_ERROR + "\n" + ports.list[1].byId
                             + ": permission denied\nThe device belongs to the group \"dialout\".\n"
                               "Join it with: sudo usermod -aG dialout $USER\nthen log out and log in again."});
        QVERIFY(line->writes.isEmpty());
        // Nothing switched behind the user's back: the next try is theirs.
        QCOMPARE(line->openCount, 2);
    }

    void openErrorsSayWhatToDo_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("adapters");
        QTest::addColumn<QString>("advice");
        const QString usb0 = QStringLiteral("/dev/ttyUSB0");
        // %1 is the group name; the same text follows every permission row.
        const QString join = QStringLiteral("Join it with: sudo usermod -aG %1 $USER\nthen log out and log in again.");
        // Every USB adapter present, built-in ports left out: the node, then description,
        // manufacturer and serial in brackets, then the stable name.
        const QString list = QStringLiteral(
            "USB serial adapters present:\n"
            "  /dev/ttyUSB0 (FT232R USB UART, FTDI, serial A9X1), "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0\n"
            "  /dev/ttyUSB1 (FT232R USB UART, FTDI, serial B7K2), "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_B7K2-if00-port0\n"
            "Choose one with Camera > Port…");
        QTest::newRow("permission, group dialout")
            << usb0 << "permission denied" << "dialout" << "" << true
            << "The device belongs to the group \"dialout\".\n" + join.arg("dialout");
        QTest::newRow("permission, group uucp")
            << usb0 << "permission denied" << "uucp" << "" << true
            << "The device belongs to the group \"uucp\".\n" + join.arg("uucp");
        QTest::newRow("permission, group not known")
            << usb0 << "permission denied" << "" << "" << true
            << "Serial devices usually belong to the group \"dialout\".\n" + join.arg("dialout");
        QTest::newRow("busy, the holder named")
            << usb0 << "busy" << "" << "minicom (pid 4242)" << true
            << QStringLiteral("Another program holds the device: minicom (pid 4242).\n"
                              "Close it, then choose Camera > Load.");
        QTest::newRow("busy, nobody named")
            << usb0 << "busy" << "" << "" << true
            << QStringLiteral("Another program holds the device; close it, then choose Camera > Load.");
        // PortDeviceName(1) is the default port; when it is missing and adapters are present, the
        // advice lists them.
        QTest::newRow("default port missing, adapters present")
            << PortDeviceName(1) << "no such device" << "" << "" << true << list;
        // With no adapter present there is nothing to suggest, so no advice line follows.
        QTest::newRow("default port missing, none present")
            << PortDeviceName(1) << "no such device" << "" << "" << false << "";
        // Group advice and adapter list are joined by a newline, group first.
        QTest::newRow("default port refused, adapters present")
            << PortDeviceName(1) << "permission denied" << "dialout" << "" << true
            << "The device belongs to the group \"dialout\".\n" + join.arg("dialout") + "\n" + list;
        // A device other than the default also gets the adapter list when it is missing.
        QTest::newRow("a named device missing") << QStringLiteral("/dev/ttyACM3") << "no such device" << ""
                                                << "" << true << list;
        // This reason adds nothing, even with a group and a holder known.
        QTest::newRow("not a serial port: nothing to add")
            << usb0 << "not a serial port" << "dialout" << "minicom (pid 1)" << true << "";
    }
    void openErrorsSayWhatToDo()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        QFETCH(QString, group);
        QFETCH(QString, holder);
        QFETCH(bool, adapters);
        QFETCH(QString, advice);
        // Swaps both adapters for one built-in port, so none is present.
        if (!adapters)
            ports.list = {Builtin(QStringLiteral("/dev/ttyS1"))};
        // Set before the window is built, because the window opens the device and reports the
        // failure during construction.
        ports.groups[device] = group;
        ports.holders[device] = holder;
        FakeTransport *line;
        ScriptedDialogs dialogs;
        auto w = window(line, dialogs, device, reason);
        // Heading, then device and reason, then the advice only when there is some.
        QString want = OPEN_ERROR + "\n" + device + ": " + reason;
        if (!advice.isEmpty())
            want += "\n" + advice;
        QCOMPARE(dialogs.texts(), QStringList{want});
        // The window opened without a line; nothing else was tried.
        QCOMPARE(line->openCount, 1);
        QCOMPARE(line->openedDevice, device);
        QVERIFY(line->writes.isEmpty());
        // The window keeps the device it was asked for even though its open failed.
        QCOMPARE(w->device(), device);
    }

    void sameAdapter_data()
    {
        QTest::addColumn<PortEntry>("was");
        QTest::addColumn<QString>("found"); // device node found, empty: none
        // Matched by stable name although the node moved from ttyUSB5 to ttyUSB0.
        QTest::newRow("same stable name, new node")
            << Adapter("/dev/ttyUSB5", "A9X1") << QStringLiteral("/dev/ttyUSB0");
        // Without a stable name, serial B7K2 alone finds ttyUSB1.
        QTest::newRow("same serial number, no stable name")
            << Adapter("/dev/ttyUSB5", "B7K2", false) << QStringLiteral("/dev/ttyUSB1");
        // Same node, different serial and stable name: not the same adapter, so no match.
        QTest::newRow("another adapter on the old node") << Adapter("/dev/ttyUSB0", "ZZZ9") << QString();
        // An entry with nothing but a path matches by node; ttyS4 below is not in the list, so it
        // finds nothing.
        QTest::newRow("nothing but a path") << Builtin("/dev/ttyS0") << QStringLiteral("/dev/ttyS0");
        QTest::newRow("a path not present") << Builtin("/dev/ttyS4") << QString();
    }
    void sameAdapter()
    {
        QFETCH(PortEntry, was);
        QFETCH(QString, found);
        const std::optional<PortEntry> back = FindSameAdapter(ports.list, was);
        // An empty found means FindSameAdapter must return no entry.
        QCOMPARE(back ? back->device : QString(), found);
    }

    void identifiedByNodeOrStableName()
    {
        // By node: the entry for ttyUSB1, whose serial is B7K2.
        const PortEntry byNode = IdentifyPort(ports, QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(byNode.serialNumber, QStringLiteral("B7K2"));
        // By stable name: resolves to the A9X1 adapter at ttyUSB0.
        const PortEntry byName = IdentifyPort(ports, ports.list[1].byId);
        QCOMPARE(byName.device, QStringLiteral("/dev/ttyUSB0"));
        // A path not in the list comes back as an entry with only the device set.
        const PortEntry unknown = IdentifyPort(ports, QStringLiteral("/tmp/camera"));
        QCOMPARE(unknown.device, QStringLiteral("/tmp/camera"));
        QVERIFY(unknown.serialNumber.isEmpty() && unknown.byId.isEmpty());
    }

    void stableNameOnTheCommandLine()
    {
        const QString name = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0");
        // Both the separate-argument and the --port= forms must keep the by-id path as given, not
        // turn it into a node.
        const ToolOptions o = ParseToolOptions({QStringLiteral("h7q8tool"), QStringLiteral("--port"), name});
        QVERIFY2(o.error.isEmpty(), qPrintable(o.error));
        QCOMPARE(o.device, name);
        const ToolOptions eq = ParseToolOptions({QStringLiteral("h7q8tool"), "--port=" + name});
        QCOMPARE(eq.device, name);
    }

    void aLinkToTheDeviceOpensTheDevice()
    {
        // A stable name is a link to the node; the real port opens through it.
        TestPty pty;
        QVERIFY(pty.ok());
        QTemporaryDir dir;
        // A symlink to the pty's slave named like a by-id entry; opening the link must reach the
        // pty.
        const QString link = dir.filePath(QStringLiteral("usb-Camera_Adapter_0001-if00-port0"));
        QVERIFY(QFile::link(pty.slavePath(), link));
        SerialTransport line;
        QVERIFY2(line.open(link, 9600), qPrintable(line.errorString()));
        QVERIFY(line.write(QByteArray("\x02\x31", 2)));
        // The master side must read back exactly the two bytes written through the link.
        QCOMPARE(pty.receive(2000), QByteArray("\x02\x31", 2));
        line.close();
    }

    void holderFromTheLockFile_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("lockName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("holder");
        // This test's own pid is surely running, so for the first two rows the holder comes from
        // the live process, not from the lock's text.
        const qint64 self = ::getpid();
        const QString me = QStringLiteral("%1 (pid %2)").arg(OwnProgram()).arg(self);
        QTest::newRow("UUCP style, a running program")
            << QStringLiteral("/dev/ttyUSB7") << "LCK..ttyUSB7" << QByteArray::number(self).rightJustified(10, ' ') + "\n"
            << me;
        QTest::newRow("Qt style, a running program")
            << QStringLiteral("/dev/pts/77") << "LCK..pts_77" << QByteArray::number(self) + "\nsomeapp\nhost\n" << me;
        // A pid above Linux's largest allowed pid, so no process has it and the name is taken from
        // the lock's second line.
        QTest::newRow("a program no longer running: its name from the lock")
            << QStringLiteral("/dev/ttyUSB7") << "LCK..ttyUSB7" << QByteArray("999999999\nminicom\nhost\n")
            << QStringLiteral("minicom (pid 999999999)");
        // No running process and no name in the lock: only the pid is reported.
        QTest::newRow("only a pid") << QStringLiteral("/dev/ttyUSB7") << "LCK..ttyUSB7" << QByteArray("999999998\n")
                                    << QStringLiteral("pid 999999998");
    }
    void holderFromTheLockFile()
    {
        QFETCH(QString, device);
        QFETCH(QString, lockName);
        QFETCH(QByteArray, content);
        QFETCH(QString, holder);
        QTemporaryDir locks;
        QFile lock(locks.filePath(lockName));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        // A missing directory comes first in the list and must not stop the search of the next
        // one.
        const SystemPortSource system({QStringLiteral("/nonexistent"), locks.path()});
        QCOMPARE(system.deviceHolder(device), holder);
    }

    void holderFromOpenDescriptors()
    {
        // No lock file: the process that has the device open.
        TestPty pty;
        QVERIFY(pty.ok());
        QTemporaryDir locks;
        // The lock directory is empty, so any holder found must come from open descriptors.
        const SystemPortSource system({locks.path()});
        // With the slave not yet opened by this process, no holder is found.
        QCOMPARE(system.deviceHolder(pty.slavePath()), QString());
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
        const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        QCOMPARE(system.deviceHolder(pty.slavePath()),
                 QStringLiteral("%1 (pid %2)").arg(OwnProgram()).arg(::getpid()));
        ::close(fd);
    }

    void groupOfTheDevice()
    {
        QTemporaryDir dir;
        QFile node(dir.filePath(QStringLiteral("ttyX")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        // A new file normally takes the process's effective group, so deviceGroup must report that
        // group's name.
        const group *g = ::getgrgid(::getegid());
        QVERIFY(g);
        QCOMPARE(SystemPortSource().deviceGroup(node.fileName()), QString::fromLocal8Bit(g->gr_name));
        // A path that doesn't exist yields an empty group.
        QCOMPARE(SystemPortSource().deviceGroup(dir.filePath(QStringLiteral("gone"))), QString());
    }

    void busyRealPortNamesWhoHoldsIt()
    {
        // Another program's port: here another line of this very process.
        TestPty pty;
        QVERIFY(pty.ok());
        // Drops any fake so the advice uses the system's real group and holder lookups on the pty.
        SetPorts(nullptr); // the system's own answers
        SerialTransport first;
        // This first transport keeps the pty open, so the second one's open below fails as busy.
        QVERIFY2(first.open(pty.slavePath(), 9600), qPrintable(first.errorString()));
        ScriptedDialogs dialogs;
        auto *second = new SerialTransport;
        CameraLink link(second, dialogs);
        // Qt's parent link makes the link delete the second transport with itself.
        second->setParent(&link);
        // The link calls this with device and reason, and appends the returned advice to its
        // open-error message.
        link.setOpenErrorAdvice([](const QString &device, const QString &reason) {
            return OpenErrorAdvice(device, reason);
        });
        QVERIFY(!link.Trans_Create(pty.slavePath()));
        QCOMPARE(dialogs.texts(),
                 QStringList{OPEN_ERROR + "\n" + pty.slavePath()
                             + QStringLiteral(": busy\nAnother program holds the device: %1 (pid %2).\n"
                                              "Close it, then choose Camera > Load.")
                                   .arg(OwnProgram())
                                   .arg(::getpid())});
        first.close();
    }
};

// QTEST_MAIN creates a QApplication, which the window and dialog widgets need.
QTEST_MAIN(TestPortChooser)
#include "tst_portchooser.moc"
