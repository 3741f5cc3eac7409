// The real serial path end to end: the tool on QSerialPort, the simulated
// camera served by h7q8-camsim on a pseudo-terminal.

#include "app/mainwindow.h"
#include "link/serialtransport.h"
#include "sim/cameramodel.h"
#include "support/cliharness.h"
#include "support/testpty.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>

#include <cerrno>

using namespace h7q8;

class TestEndToEnd : public QObject
{
    Q_OBJECT
private:
    QProcess camsim;
    QString device;

private slots:
    void init()
    {
        if (QByteArray(QTest::currentTestFunction()) == "cameraEndClosedMidFrame")
            return; // plays the camera itself

        const QString program = qEnvironmentVariable("H7Q8_CAMSIM");
        QVERIFY2(!program.isEmpty(), "H7Q8_CAMSIM names the camsim program");
        camsim.start(program, {});
        QVERIFY(camsim.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(camsim.canReadLine(), 5000);
        device = QString::fromLocal8Bit(camsim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QStringLiteral("/dev/")), qPrintable(device));
    }

    void cleanup()
    {
        if (camsim.state() == QProcess::NotRunning)
            return;
        camsim.terminate();
        if (!camsim.waitForFinished(3000))
            camsim.kill();
    }

    void easyLoadOverPseudoTerminal()
    {
        ScriptedDialogs dialogs;
        TFH7Q3 window(new SerialTransport, device, &dialogs);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
        QVERIFY(window.link().isOpen());
        // A pseudo-terminal cannot report DSR: it counts as on, so the load started.
        QVERIFY(window.link().DR_check());
        QCOMPARE(window.sequencer().CurrentLoadPage, std::uint8_t(PageEasy));
        // Thirteen commands and replies at 9600 baud: well under two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(window.sequencer().TransferStep, 0, 10000);
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("Panel4"))->isEnabled());
        // The last reply shown is the EEPROM word 0x0151. The reply panels are set once the
        // dispatch that ended the load is done, which may come after the load's end is seen here.
        QTRY_VERIFY2_WITH_TIMEOUT(window.statusPanelText(2).startsWith(QStringLiteral("A00C0151")),
                                  qPrintable(window.statusPanelText(2)), 2000);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Resolution"))->text(),
                 QStringLiteral("Hi-Resolution"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("TV"))->text(), QStringLiteral("NTSC"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));

        // A write and its echo over the same line.
        window.SW_push(2);
        QTRY_VERIFY_WITH_TIMEOUT(window.statusPanelText(2).startsWith(QStringLiteral("A03202")), 5000);
    }

    // What the command line sets by key is what the window then shows.
    void aSettingSetByKeyIsWhatTheWindowShows()
    {
        const test::ToolRun set = test::RunTool({"set", "agc=6", "white-balance=ATW", "h-reverse=on", "aes=FIX",
                                                 "aes-fix-shutter=1/500", "blc-area=800000000001", "title=DOCK 3",
                                                 "motion-level=+5", "--port", device});
        QVERIFY2(set.code == 0, qPrintable(set.out + set.err));
        ScriptedDialogs dialogs;
        TFH7Q3 window(new SerialTransport, device, &dialogs);
        QTRY_COMPARE_WITH_TIMEOUT(window.sequencer().TransferStep, 0, 10000);
        QCOMPARE(window.findChild<QSlider *>(QStringLiteral("AGCBar"))->value(), 6);
        QCOMPARE(window.findChild<RadioGroup *>(QStringLiteral("wb_select"))->itemIndex(), 0);
        QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("HRev"))->isChecked());
        QCOMPARE(window.findChild<RadioGroup *>(QStringLiteral("AES"))->itemIndex(), 1);
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("AESFixBox"))->currentIndex(), 3);
        // Bit j of row byte k is cell 8k+j+1.
        for (int cell = 1; cell <= 48; ++cell)
            QCOMPARE(window.findChild<QCheckBox *>(QStringLiteral("BLCCheck%1").arg(cell, 2, 10, QLatin1Char('0')))
                         ->isChecked(),
                     cell == 8 || cell == 41);
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("CName"))->text().trimmed(), QStringLiteral("DOCK 3"));

        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(window.findChild<QWidget *>(QStringLiteral("TabSheet6")));
        QTRY_COMPARE_WITH_TIMEOUT(window.findChild<RadioGroup *>(QStringLiteral("MoLv"))->itemIndex(), 5, 10000);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    }

    void cameraEndClosedMidFrame()
    {
        // The cable is pulled while a reply is half way over the line, in the
        // middle of the Easy load: one message, the device closed, nothing spinning.
        test::TestPty pty;
        QVERIFY(pty.ok());
        sim::CameraModel camera;
        int replies = 0;
        QSocketNotifier cameraEnd(pty.master(), QSocketNotifier::Read);
        connect(&cameraEnd, &QSocketNotifier::activated, this, [&] {
            const QByteArray answer = camera.receive(pty.receive());
            if (answer.isEmpty())
                return;
            if (++replies < 4) {
                pty.send(answer);
                return;
            }
            cameraEnd.setEnabled(false);
            pty.send(answer.left(10));
            pty.hangUp();
        });
        ScriptedDialogs dialogs;
        TFH7Q3 window(new SerialTransport, pty.slavePath(), &dialogs);
        QVERIFY(window.link().isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 1, 10000);
        QVERIFY2(dialogs.messages[0].text.contains(QStringLiteral("lost")), qPrintable(dialogs.texts().join(u'\n')));
        QCOMPARE(replies, 4);
        QVERIFY(window.link().lineLost());
        QVERIFY(!window.link().isOpen());
        QVERIFY(!test::HoldsDescriptorOn(pty.slavePath()));
        QCOMPARE(window.statusPanelText(0), QStringLiteral("Comm. Lost"));
        // The load stands at its step; later passes of the event loop, with the
        // errno a pseudo-terminal's DSR query leaves, report nothing more.
        for (int i = 0; i < 50; ++i) {
            errno = ENOTTY;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCOMPARE(dialogs.messages.size(), 1);
        // Closing the window opens no box.
        window.close();
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
