// The QSerialPort transport over a pseudo-terminal: the camera's end goes
// away in every state, bytes come while a handler runs, writes leave at once,
// and a device that cannot be opened says why.

#include "link/cameralink.h"
#include "link/frame.h"
#include "link/serialtransport.h"
#include "support/faketransport.h"
#include "support/testpty.h"
#include "ui/dialogs.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>

using namespace h7q8;
using namespace h7q8::test;

namespace {
// Runs the event loop for a while with `err` left in errno before each pass,
// as an earlier call on this thread (the DSR query on a pseudo-terminal) does.
void SpinWithErrno(int err, int passes)
{
    for (int i = 0; i < passes; ++i) {
        errno = err;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
} // namespace

class TestLinkSerial : public QObject
{
    Q_OBJECT
private slots:
    void hangUpEndsInOneReport_data()
    {
        QTest::addColumn<int>("leftoverErrno");
        QTest::addColumn<int>("bytesFirst");
        QTest::newRow("idle, errno 0") << 0 << 0;
        QTest::newRow("idle, ENOTTY") << int(ENOTTY) << 0;
        QTest::newRow("idle, EINVAL") << int(EINVAL) << 0;
        QTest::newRow("mid-frame, ENOTTY") << int(ENOTTY) << 10;
        QTest::newRow("mid-frame, EIO") << int(EIO) << 10;
        QTest::newRow("mid-frame, EAGAIN") << int(EAGAIN) << 10;
        QTest::newRow("after a frame, EBADF") << int(EBADF) << 19;
    }
    void hangUpEndsInOneReport()
    {
        QFETCH(int, leftoverErrno);
        QFETCH(int, bytesFirst);
        TestPty pty;
        QVERIFY(pty.ok());
        SerialTransport line;
        QVERIFY2(line.open(pty.slavePath(), 9600), qPrintable(line.errorString()));
        QVERIFY(HoldsDescriptorOn(pty.slavePath()));
        QSignalSpy lost(&line, &Transport::lineLost);
        QByteArray received;
        connect(&line, &Transport::bytesArrived, this,
                [&](const QByteArray &bytes) { received += bytes; });
        line.dsr(); // leaves errno set on a pseudo-terminal, as the load's DSR check does
        const QByteArray frame = BuildReplyFrame(std::array<std::uint8_t, 3>{0xA0, 0x60, 0x00});
        if (bytesFirst > 0) {
            QCOMPARE(pty.send(frame.left(bytesFirst)), qsizetype(bytesFirst));
            QTRY_COMPARE(received.size(), bytesFirst);
        }
        pty.hangUp();
        for (int i = 0; i < 400 && lost.isEmpty(); ++i)
            SpinWithErrno(leftoverErrno, 1);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!line.isOpen());
        // The dead descriptor is closed: nothing is left for the event loop to spin on.
        QVERIFY(!HoldsDescriptorOn(pty.slavePath()));
        SpinWithErrno(leftoverErrno, 50);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(received, frame.left(bytesFirst));
        // Closing afterwards reports nothing more.
        line.close();
        QCOMPARE(lost.size(), 1);
    }

    void closeAfterHangUpReportsNothing()
    {
        TestPty pty;
        QVERIFY(pty.ok());
        SerialTransport line;
        QVERIFY(line.open(pty.slavePath(), 9600));
        QSignalSpy lost(&line, &Transport::lineLost);
        pty.hangUp();
        // Closed on purpose before the loss was seen: DTR and close fail on the
        // dead device, and that is not reported.
        errno = ENOTTY;
        line.close();
        SpinWithErrno(ENOTTY, 20);
        QVERIFY(lost.isEmpty());
        QVERIFY(!HoldsDescriptorOn(pty.slavePath()));
    }

    void linkClosedOnPurposeOpensNoBox()
    {
        // The window's close: the link closes the line while it is dying.
        TestPty pty;
        QVERIFY(pty.ok());
        ScriptedDialogs dialogs;
        auto *line = new SerialTransport;
        CameraLink link(line, dialogs);
        line->setParent(&link);
        QVERIFY(link.Trans_Create(pty.slavePath()));
        pty.hangUp();
        link.close();
        SpinWithErrno(ENOTTY, 20);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    }

    void bytesDuringHandlerAreDeliveredAfterIt()
    {
        // A modal box inside the dispatch: the camera's next bytes come while
        // it is open, and no further byte follows them.
        TestPty pty;
        QVERIFY(pty.ok());
        SerialTransport line;
        QVERIFY(line.open(pty.slavePath(), 9600));
        const QByteArray first = BuildReplyFrame(std::array<std::uint8_t, 3>{0xA0, 0x60, 0x01});
        const QByteArray second = BuildReplyFrame(std::array<std::uint8_t, 3>{0xA0, 0x60, 0x02});
        QByteArray received;
        int calls = 0;
        connect(&line, &Transport::bytesArrived, this, [&](const QByteArray &bytes) {
            received += bytes;
            if (++calls == 1) {
                pty.send(second);
                // The box's own event loop runs while it is open.
                QTest::qWait(100);
            }
        });
        pty.send(first);
        QTRY_COMPARE(received, first + second);
    }

    void heldBytesAreBoundedAndNoneIsLost()
    {
        // A box stays open while the camera keeps sending: the port holds at
        // most its bound, the line's flow control holds the rest back, and
        // every byte arrives in order once the box closes.
        TestPty pty;
        QVERIFY(pty.ok());
        SerialTransport line;
        QVERIFY(line.open(pty.slavePath(), 9600));
        QByteArray sent;
        for (int i = 0; i < 200 * 1024; ++i)
            sent += char(i * 7 + i / 251);
        qsizetype written = 0;
        QByteArray received;
        qsizetype largest = 0;
        bool first = true;
        connect(&line, &Transport::bytesArrived, this, [&](const QByteArray &bytes) {
            received += bytes;
            largest = std::max(largest, bytes.size());
            if (first) {
                first = false;
                for (int i = 0; i < 200; ++i) {
                    written += pty.send(sent.mid(written, 4096));
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                }
            }
        });
        written += pty.send(sent.left(1));
        for (int i = 0; i < 5000 && received.size() < sent.size(); ++i) {
            written += pty.send(sent.mid(written, 4096));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        QCOMPARE(received.size(), sent.size());
        QVERIFY(received == sent);
        QVERIFY2(largest <= SerialTransport::READ_BUFFER_LIMIT, qPrintable(QString::number(largest)));
    }

    void writeReachesTheDeviceWithinTheCall()
    {
        // The next command leaves inside the dispatch, not on a later pass of
        // the event loop: no event is processed between the write and the read.
        TestPty pty;
        QVERIFY(pty.ok());
        SerialTransport line;
        QVERIFY(line.open(pty.slavePath(), 9600));
        const QByteArray frame = CommandFrame({0x31, 0x60, 0x00});
        QVERIFY(line.write(frame));
        QByteArray seen;
        for (int i = 0; i < 20 && seen.size() < frame.size(); ++i)
            seen += pty.receive(100);
        QCOMPARE(seen, frame);
    }

    void openFailureSaysWhy_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("/dev/h7q8-no-such-port") << QStringLiteral("no such device");
        QTest::newRow("not a terminal") << QStringLiteral("/dev/null") << QStringLiteral("not a serial port");
        // Longer than the system takes for a name: no permission would help.
        QTest::newRow("name too long") << QStringLiteral("/dev/") + QString(300, u'x')
                                       << QStringLiteral("device path too long");
        QTest::newRow("path too long") << QStringLiteral("/dev") + QStringLiteral("/x").repeated(3000)
                                       << QStringLiteral("device path too long");
    }
    void openFailureSaysWhy()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        ScriptedDialogs dialogs;
        auto *line = new SerialTransport;
        CameraLink link(line, dialogs);
        line->setParent(&link);
        QVERIFY(!link.Trans_Create(device));
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("オープンエラー ErrorCode = -1\n%1: %2").arg(device, reason)});
    }

    void openFailureReasons_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        using E = QSerialPort::SerialPortError;
        // A device that cannot be asked falls back on Qt's error class.
        const QString gone = QStringLiteral("/dev/h7q8-no-such-port");
        QTest::newRow("missing") << gone << int(E::DeviceNotFoundError) << "no such device";
        QTest::newRow("regular file") << QString() << int(E::UnknownError) << "not a serial port";
    }
    void openFailureReasons()
    {
        QFETCH(QString, device);
        QFETCH(int, error);
        QFETCH(QString, reason);
        QTemporaryFile file;
        if (device.isEmpty()) {
            QVERIFY(file.open());
            device = file.fileName();
        }
        QCOMPARE(SerialTransport::OpenFailureReason(device, QSerialPort::SerialPortError(error),
                                                    QStringLiteral("system text")),
                 reason);
    }

    void openFailureOnATerminalInUse()
    {
        // A terminal that opens for the system but not for Qt (its lock is
        // taken, or it is held exclusively) is busy.
        TestPty pty;
        QVERIFY(pty.ok());
        QCOMPARE(SerialTransport::OpenFailureReason(pty.slavePath(), QSerialPort::PermissionError,
                                                    QStringLiteral("Permission error while locking the device")),
                 QStringLiteral("busy"));
    }
};

QTEST_GUILESS_MAIN(TestLinkSerial)
#include "tst_link_serial.moc"
