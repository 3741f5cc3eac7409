// The command-line EEPROM operations: backup, restore and verify against the
// simulated camera in-process and over a pseudo-terminal, the strict file
// check, retries after lost replies and the exit codes a script reads.

#include "app/mainwindow.h"
#include "cli/eepromcli.h"
#include "link/serialtransport.h"
#include "service/copypage.h"
#include "support/fixture.h"
#include "sim/cameramodel.h"
#include "sim/simtransport.h"
#include "support/faketransport.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace h7q8;

namespace {

// The simulated camera answering at once, losing every reply whose number
// (counted from 1) `lose` says.
class LossyCamera : public Transport
{
public:
    std::function<bool(int)> lose = [](int) { return false; };
    sim::CameraModel model;
    int commands = 0;

    bool open(const QString &, int) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool dsr() const override { return true; }
    QString errorString() const override { return QStringLiteral("lossy camera"); }
    bool write(const QByteArray &bytes) override
    {
        ++commands;
        const QByteArray answer = model.receive(bytes);
        if (!answer.isEmpty() && !lose(commands))
            QTimer::singleShot(0, this, [this, answer] { emit bytesArrived(answer); });
        return true;
    }

private:
    bool m_open = false;
};

QByteArray Line(const char *thirtyHex)
{
    return QByteArray(thirtyHex) + "\r\n";
}

const char *const END = "F10000000000000000000000000000";

// The file Camera->PC writes for these words: 1023 word records and the end record.
template <class Words> QByteArray ExpectedFile(const Words &words)
{
    QByteArray file;
    for (int a = 0; a < 0x3FF; ++a)
        file += QString::asprintf("210C%04X%04X000000000000000000\r\n", a, unsigned(words[std::size_t(a)])).toLatin1();
    return file + Line(END);
}

struct Run {
    int code = -1;
    QString out, err;
};

Run RunJob(const QStringList &words, Transport &line)
{
    Run run;
    EepromJob job = ParseEepromJob(QStringList{QStringLiteral("h7q8tool")} + words);
    if (!job.error.isEmpty()) {
        run.code = ExitUsage;
        run.err = job.error;
        return run;
    }
    line.open(QStringLiteral("test"), 9600);
    QTextStream out(&run.out), err(&run.err);
    run.code = RunEepromJob(job, line, out, err);
    return run;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestEepromCli : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void strictCheck_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("records"); // 0: refused
        QTest::addColumn<QString>("reason");
        const QByteArray word = Line("210C00101234000000000000000000");
        QTest::newRow("one word and the end") << word + Line(END) << 1 << QString();
        QTest::newRow("lower-case digits") << Line("210c0010abcd000000000000000000") + Line(END) << 1 << QString();
        QTest::newRow("15th byte is not checked") << Line("210C001012340000000000000000FF") + Line(END) << 1 << QString();
        QTest::newRow("empty") << QByteArray() << 0 << "empty";
        QTest::newRow("short line") << QByteArray("210C0010123400\r\n") + Line(END) << 0 << "32-byte";
        QTest::newRow("not hexadecimal") << Line("210C0010123G000000000000000000") + Line(END) << 0 << "line 1";
        QTest::newRow("no CR LF") << QByteArray("210C00101234000000000000000000  ") + Line(END) << 0 << "CR LF";
        QTest::newRow("address 0x400") << Line("210C04001234000000000000000000") + Line(END) << 0 << "beyond";
        QTest::newRow("not a word record") << Line("310C00101234000000000000000000") + Line(END) << 0 << "word record";
        QTest::newRow("no end record") << word + word << 0 << "reset record";
        QTest::newRow("a line after the end") << word + Line(END) + word << 0 << "line 2";
        QTest::newRow("only the end") << Line(END) << 0 << "no word";
    }
    void strictCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        QFETCH(QString, reason);
        QString error;
        const auto got = StrictDataRecords(file, error);
        QCOMPARE(int(got.size()), records);
        if (records) {
            QCOMPARE(got[0].address(), 0x10);
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY2(error.contains(reason), qPrintable(error));
        }
    }

    void parsing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("ok");
        QTest::newRow("backup") << QStringList{"backup", "x.dat", "--simulate"} << true;
        QTest::newRow("all options") << QStringList{"restore", "x.dat", "--port", "/dev/ttyUSB0", "--id", "7",
                                                    "--timeout", "50", "--retries", "0", "--no-verify"} << true;
        QTest::newRow("no file") << QStringList{"verify"} << false;
        QTest::newRow("two files") << QStringList{"verify", "a", "b"} << false;
        QTest::newRow("unknown option") << QStringList{"verify", "a", "--fast"} << false;
        QTest::newRow("id too large") << QStringList{"verify", "a", "--id", "256"} << false;
        QTest::newRow("timeout not a number") << QStringList{"verify", "a", "--timeout", "soon"} << false;
        QTest::newRow("empty port") << QStringList{"verify", "a", "--port="} << false;
        QTest::newRow("port and simulate") << QStringList{"verify", "a", "--port", "/dev/x", "--simulate"} << false;
    }
    void parsing()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, ok);
        const EepromJob job = ParseEepromJob(QStringList{"h7q8tool"} + words);
        QVERIFY2(job.error.isEmpty() == ok, qPrintable(job.error));
        if (ok && words.contains("--id")) {
            QCOMPARE(int(job.client.cameraId), 7);
            QCOMPARE(job.client.timeoutMs, 50);
            QCOMPARE(job.client.retries, 0);
            QVERIFY(!job.verify);
            QCOMPARE(job.device, QStringLiteral("/dev/ttyUSB0"));
        }
    }

    void backupRestoreVerifyRoundTrip()
    {
        LossyCamera source;
        source.model.eeprom[0x123] = 0xBEEF;
        source.model.eeprom[0x3FE] = 0x0102;
        const QString file = path("round.dat");
        Run backup = RunJob({"backup", file}, source);
        QCOMPARE(backup.code, int(ExitOk));
        QCOMPARE(source.commands, 1024); // every word, 0x3FF included
        const QByteArray bytes = ReadAll(file);
        QCOMPARE(bytes.size(), 32768);
        QCOMPARE(bytes, ExpectedFile(source.model.eeprom));

        LossyCamera target;
        QVERIFY(target.model.eeprom[0x123] != 0xBEEF);
        Run restore = RunJob({"restore", file}, target);
        QCOMPARE(restore.code, int(ExitOk));
        QVERIFY2(restore.out.contains("verified"), qPrintable(restore.out));
        // 1023 writes, the reset, 1023 reads back.
        QCOMPARE(target.commands, 1023 + 1 + 1023);
        QCOMPARE(target.model.resets, 1);
        for (int a = 0; a < 0x3FF; ++a)
            QCOMPARE(target.model.eeprom[std::size_t(a)], source.model.eeprom[std::size_t(a)]);

        target.model.eeprom[0x200] ^= 0x0001;
        target.model.eeprom[0x300] ^= 0x0001;
        Run verify = RunJob({"verify", file}, target);
        QCOMPARE(verify.code, int(ExitMismatch));
        QVERIFY2(verify.out.contains("2 of 1023") && verify.out.contains("0x200"), qPrintable(verify.out));
    }

    void backupEqualsTheCopyPagesFile()
    {
        // The window's Camera->PC and the command-line backup of the same camera give the same bytes.
        auto *line = new sim::SimTransport;
        line->setMicrosecondsPerByte(0);
        ScriptedDialogs dialogs;
        TFH7Q3 window(line, QStringLiteral("sim"), &dialogs);
        QVERIFY(QTest::qWaitFor([&] { return window.sequencer().TransferStep == 0; }, 20000));
        window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
        window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageCopy);
        QVERIFY(QTest::qWaitFor([&] { return window.sequencer().TransferStep == 0; }, 20000));
        for (int a = 0; a < 0x400; ++a)
            line->model().eeprom[std::size_t(a)] = std::uint16_t(a * 0x2F1 ^ 0x5A5A);
        const QString windowFile = path("window.dat");
        dialogs.fileAnswers << windowFile;
        window.findChild<QPushButton *>(QStringLiteral("CtopOK2"))->click();
        const CopyPage &page = *window.findChild<CopyPage *>();
        QTRY_VERIFY_WITH_TIMEOUT(page.mode() == -1, 60000);
        QVERIFY(dialogs.messages.isEmpty());

        LossyCamera camera;
        camera.model.eeprom = line->model().eeprom;
        const QString cliFile = path("cli.dat");
        QCOMPARE(RunJob({"backup", cliFile}, camera).code, int(ExitOk));
        const QByteArray fromWindow = ReadAll(windowFile);
        QCOMPARE(fromWindow.size(), 32768);
        QCOMPARE(ReadAll(cliFile), fromWindow);
    }

    void malformedFileSendsNothing()
    {
        const QString file = path("bad.dat");
        WriteAll(file, Line("210C00101234000000000000000000") + QByteArray("210C0011\r\n") + Line(END));
        for (const char *command : {"restore", "verify"}) {
            test::FakeTransport line;
            Run run = RunJob({command, file}, line);
            QCOMPARE(run.code, int(ExitBadFile));
            QVERIFY(line.writes.isEmpty());
            QVERIFY2(run.out.contains("nothing sent"), qPrintable(run.out));
        }
        test::FakeTransport line;
        QCOMPARE(RunJob({"restore", path("missing.dat")}, line).code, int(ExitBadFile));
        QVERIFY(line.writes.isEmpty());

        // A huge file is refused by its size, not read whole.
        const QString huge = path("huge.dat");
        WriteAll(huge, QByteArray(4 << 20, '0'));
        Run run = RunJob({"restore", huge}, line);
        QCOMPARE(run.code, int(ExitBadFile));
        QVERIFY2(run.out.contains("bytes long"), qPrintable(run.out));
        QVERIFY(line.writes.isEmpty());
    }

    void existingFileKeptWithoutForce()
    {
        const QString file = path("kept.dat");
        WriteAll(file, "precious");
        LossyCamera camera;
        Run run = RunJob({"backup", file}, camera);
        QCOMPARE(run.code, int(ExitUsage));
        QCOMPARE(camera.commands, 0);
        QCOMPARE(ReadAll(file), QByteArray("precious"));
        QCOMPARE(RunJob({"backup", file, "--force"}, camera).code, int(ExitOk));
        QCOMPARE(ReadAll(file).size(), 32768);
    }

    void lostRepliesAreAskedForAgain()
    {
        LossyCamera camera;
        // Every seventh reply is lost on the line.
        camera.lose = [](int n) { return n % 7 == 0; };
        const QString file = path("lossy.dat");
        Run run = RunJob({"backup", file, "--timeout", "20"}, camera);
        QCOMPARE(run.code, int(ExitOk));
        QVERIFY2(run.err.contains("asked for again"), qPrintable(run.err));
        QCOMPARE(ReadAll(file), ExpectedFile(camera.model.eeprom));
    }

    void noReplyAtAllFailsCleanly()
    {
        LossyCamera camera;
        camera.lose = [](int) { return true; };
        const QString file = path("never.dat");
        Run run = RunJob({"backup", file, "--timeout", "10", "--retries", "2"}, camera);
        QCOMPARE(run.code, int(ExitCamera));
        QCOMPARE(camera.commands, 3); // the first try and two more, then it gives up
        QVERIFY2(run.out.contains("0x000") && run.out.contains("no reply"), qPrintable(run.out));
        QVERIFY(!QFile::exists(file));
    }

    void refusedCommandFails()
    {
        LossyCamera camera;
        camera.model.faults.errorReplies = true;
        const QString file = path("refused.dat");
        WriteAll(file, Line("210C00101234000000000000000000") + Line(END));
        Run run = RunJob({"restore", file}, camera);
        QCOMPARE(run.code, int(ExitCamera));
        QCOMPARE(camera.commands, 1);
        QVERIFY2(run.out.contains("refused"), qPrintable(run.out));
    }

    // The real serial path: the command-line tool against h7q8-camsim on a pty.
    void overPseudoTerminal()
    {
        const QString camsimProgram = qEnvironmentVariable("H7Q8_CAMSIM");
        const QString toolProgram = qEnvironmentVariable("H7Q8_TOOL");
        QVERIFY(!camsimProgram.isEmpty() && !toolProgram.isEmpty());
        QProcess camsim;
        // Unpaced: the real serial path, without 40 s of wire time per copy.
        camsim.start(camsimProgram, {"--us-per-byte", "0"});
        QVERIFY(camsim.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(camsim.canReadLine(), 5000);
        const QString device = QString::fromLocal8Bit(camsim.readLine()).trimmed();
        const QString file = path("pty.dat");
        auto tool = [&](const QStringList &words) {
            QProcess p;
            p.start(toolProgram, words + QStringList{"--port", device, "--timeout", "2000"});
            if (!p.waitForFinished(120000))
                p.kill();
            return p.exitCode();
        };
        QCOMPARE(tool({"backup", file}), int(ExitOk));
        QCOMPARE(ReadAll(file).size(), 32768);
        QCOMPARE(tool({"verify", file}), int(ExitOk));
        QCOMPARE(tool({"backup", file}), int(ExitUsage)); // kept without --force
        camsim.terminate();
        if (!camsim.waitForFinished(3000))
            camsim.kill();
    }
};

QTEST_MAIN(TestEepromCli)
#include "tst_eepromcli.moc"
