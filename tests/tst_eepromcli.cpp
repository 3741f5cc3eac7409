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
#include "support/cliharness.h"
#include "support/faketransport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace h7q8;

namespace {

// The simulated camera answering at once, losing every reply whose number
// (counted from 1) `lose` says.
class LossyCamera : public Transport
{
public:
    // Called with the running count of written frames, so retries also count toward the loss
    // pattern. It is consulted only when the model has an answer. The default loses nothing.
    std::function<bool(int)> lose = [](int) { return false; };
    // Each written frame reaches this model unless it is a refused or unplugged reset. Tests seed
    // and read its eeprom, count its resets and set its faults.
    sim::CameraModel model;
    // Counts every write, refused or unplugged resets included. It therefore counts frames sent,
    // retries and all, rather than replies.
    int commands = 0;
    QList<QByteArray> sent; // every frame written, in order
    // When false, a reset frame still reaches the model, so its reset is counted, but the model's
    // answer is dropped. This is the silent restart the "not answered" rows expect.
    bool answerResets = true;
    // What the line does when a reset frame (0xF1) is written to it.
    enum class OnReset { Pass, Refuse, Unplug } onReset = OnReset::Pass;

    // Ignores the port name and speed and always succeeds: the assignment yields true.
    bool open(const QString &, int) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Always reports the line as ready, so no command is held back for want of DSR.
    bool dsr() const override { return true; }
    QString errorString() const override { return QStringLiteral("lossy camera"); }
    // Order matters. The frame is counted and recorded before the reset checks, so a refused or
    // unplugged reset still shows in commands, sent and resetsSent. Only afterwards can the model
    // see it.
    bool write(const QByteArray &bytes) override
    {
        ++commands;
        sent << bytes;
        // The frames in the restore tests start with byte 0x02, so the command byte is at index 1.
        // The size test keeps a one-byte frame from being read past its end.
        const bool reset = bytes.size() > 1 && std::uint8_t(bytes[1]) == 0xF1;
        // Returning false before the model sees the frame means the camera is never reset in the
        // "write refused" rows.
        if (reset && onReset == OnReset::Refuse)
            return false;
        if (reset && onReset == OnReset::Unplug) {
            // As the serial port reports it: closed, and said from the event loop.
            m_open = false;
            // The emit is deferred to the event loop. The job first sees the write succeed, then
            // loses the line while it waits, which is the failure text the "line lost" rows
            // expect.
            QTimer::singleShot(0, this, [this] { emit lineLost(QStringLiteral("adapter unplugged")); });
            return true;
        }
        // The model answers every frame it is given, resets included; whether that answer is
        // delivered is decided below.
        const QByteArray answer = model.receive(bytes);
        // With lose = n % 7 == 0, the replies to frames 7, 14, 21 and so on are dropped. A reset's
        // answer is dropped only when answerResets is false.
        if (!answer.isEmpty() && !lose(commands) && (answerResets || !reset))
            QTimer::singleShot(0, this, [this, answer] { emit bytesArrived(answer); });
        return true;
    }
    // Counts reset frames among those recorded, so a refused reset counts too. That is why every
    // reset row expects exactly one.
    int resetsSent() const
    {
        return int(std::count_if(sent.begin(), sent.end(),
                                 [](const QByteArray &f) { return f.size() > 1 && std::uint8_t(f[1]) == 0xF1; }));
    }

private:
    bool m_open = false;
};

// Thirty characters plus CR LF make the 32-byte record the strict check demands.
QByteArray Line(const char *thirtyHex)
{
    return QByteArray(thirtyHex) + "\r\n";
}

// Its first byte, F1, is the same command byte write treats as a reset, which is how a restore's
// end record becomes the camera reset.
const char *const END = "F10000000000000000000000000000";

// The file Camera->PC writes for these words: 1023 word records and the end record.
template <class Words> QByteArray ExpectedFile(const Words &words)
{
    // Builds exactly the bytes a backup must produce: 1023 records of 32 bytes plus the 32-byte
    // end line, 32768 bytes in all.
    QByteArray file;
    // Only addresses 0 to 0x3FE get a record, so words[0x3FF] is never read even when the array
    // holds it.
    for (int a = 0; a < 0x3FF; ++a)
        file += QString::asprintf("210C%04X%04X000000000000000000\r\n", a, unsigned(words[std::size_t(a)])).toLatin1();
    return file + Line(END);
}

using Run = test::ToolRun;

// argv[0] is prepended, as the parser expects a full command line. A parse error returns ExitUsage
// before the line is opened, so nothing can be sent.
Run RunJob(const QStringList &words, Transport &line)
{
    Run run;
    EepromJob job = ParseEepromJob(QStringList{QStringLiteral("h7q8tool")} + words);
    if (!job.error.isEmpty()) {
        run.code = ExitUsage;
        run.err = job.error;
        return run;
    }
    // The name and speed are fixed here; LossyCamera ignores both, and the open result is not
    // checked.
    line.open(QStringLiteral("test"), 9600);
    // Both streams write into the returned Run, so tests match the tool's stdout and stderr text
    // directly.
    QTextStream out(&run.out), err(&run.err);
    run.code = RunEepromJob(job, line, out, err);
    return run;
}

} // namespace

class TestEepromCli : public QObject
{
    Q_OBJECT
private:
    // One directory for the whole test object. Slots reuse file names such as reset.dat and
    // own.dat, and each row overwrites its file before use.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void strictCheck_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A nonzero count means the file is accepted. Refused rows instead require the error to
        // contain the reason text.
        QTest::addColumn<int>("records"); // 0: refused
        QTest::addColumn<QString>("reason");
        // In the record layout ExpectedFile writes, this is the word 0x1234 at address 0x10, the
        // address strictCheck asserts for every accepted row.
        const QByteArray word = Line("210C00101234000000000000000000");
        QTest::newRow("one word and the end") << word + Line(END) << 1 << QString();
        QTest::newRow("lower-case digits") << Line("210c0010abcd000000000000000000") + Line(END) << 1 << QString();
        // The 15th byte is left unchecked because a restore replaces it with the camera id anyway,
        // as restoreSendsTheFilesOwnBytes shows.
        QTest::newRow("15th byte is not checked") << Line("210C001012340000000000000000FF") + Line(END) << 1 << QString();
        QTest::newRow("empty") << QByteArray() << 0 << "empty";
        // Fourteen digits plus CR LF give a 16-byte line, refused by length before its digits
        // matter.
        QTest::newRow("short line") << QByteArray("210C0010123400\r\n") + Line(END) << 0 << "32-byte";
        QTest::newRow("not hexadecimal") << Line("210C0010123G000000000000000000") + Line(END) << 0 << "line 1";
        // Two spaces keep the line at 32 bytes, so only the missing CR LF can reject it.
        QTest::newRow("no CR LF") << QByteArray("210C00101234000000000000000000  ") + Line(END) << 0 << "CR LF";
        // The last accepted address is 0x3FF; 0x400 is one past it.
        QTest::newRow("address 0x400") << Line("210C04001234000000000000000000") + Line(END) << 0 << "beyond";
        QTest::newRow("not a word record") << Line("310C00101234000000000000000000") + Line(END) << 0 << "word record";
        // Two valid word records with no F1 line after them.
        QTest::newRow("no end record") << word + word << 0 << "reset record";
        QTest::newRow("a line after the end") << word + Line(END) + word << 0 << "line 2";
        QTest::newRow("only the end") << Line(END) << 0 << "no word";
        // 31 chopped word lines plus the chopped end line give 32 × 31 = 992 bytes, which equals
        // 31 × 32. A length check alone would pass it, so only the CR LF rule catches it.
        QByteArray crOnly; // 32 lines of 31 bytes: a whole number of 32-byte lines
        for (int i = 0; i < 31; ++i)
            crOnly += Line("210C00101234000000000000000000").chopped(1);
        QTest::newRow("lines ended by CR alone") << crOnly + Line(END).chopped(1) << 0 << "CR LF";
    }
    void strictCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        QFETCH(QString, reason);
        QString error;
        const auto got = StrictDataRecords(file, error);
        QCOMPARE(int(got.size()), records);
        // Every accepted row holds one record at 0x10 and must leave the error empty.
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
        // The "=" form with nothing after it gives an empty port name, which must be refused.
        QTest::newRow("empty port") << QStringList{"verify", "a", "--port="} << false;
        QTest::newRow("port and simulate") << QStringList{"verify", "a", "--port", "/dev/x", "--simulate"} << false;
    }
    void parsing()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, ok);
        const EepromJob job = ParseEepromJob(QStringList{"h7q8tool"} + words);
        QVERIFY2(job.error.isEmpty() == ok, qPrintable(job.error));
        // Only the "all options" row passes --id, so these field checks apply to that row alone.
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
        // The backup reads all 1024 addresses, although the file keeps only the first 1023 plus
        // the end record.
        QCOMPARE(source.commands, 1024); // every word, 0x3FF included
        const QByteArray bytes = test::ReadAll(file);
        // 1024 lines of 32 bytes.
        QCOMPARE(bytes.size(), 32768);
        QCOMPARE(bytes, ExpectedFile(source.model.eeprom));

        LossyCamera target;
        // Guards the test itself: if the target already held 0xBEEF, the restore would prove
        // nothing at that address.
        QVERIFY(target.model.eeprom[0x123] != 0xBEEF);
        Run restore = RunJob({"restore", file}, target);
        QCOMPARE(restore.code, int(ExitOk));
        QVERIFY2(restore.out.contains("verified"), qPrintable(restore.out));
        // 1023 writes, the reset, 1023 reads back.
        QCOMPARE(target.commands, 1023 + 1 + 1023);
        // Exactly one reset: the end record is sent once, not per word.
        QCOMPARE(target.model.resets, 1);
        for (int a = 0; a < 0x3FF; ++a)
            QCOMPARE(target.model.eeprom[std::size_t(a)], source.model.eeprom[std::size_t(a)]);

        // Flipping the low bit of two words makes them differ from the file, so verify must count
        // 2 mismatches and name 0x200.
        target.model.eeprom[0x200] ^= 0x0001;
        target.model.eeprom[0x300] ^= 0x0001;
        Run verify = RunJob({"verify", file}, target);
        QCOMPARE(verify.code, int(ExitMismatch));
        // The total is 1023, the number of word records in the file, not the 1024 addresses read
        // by a backup.
        QVERIFY2(verify.out.contains("2 of 1023") && verify.out.contains("0x200"), qPrintable(verify.out));
    }

    void backupEqualsTheCopyPagesFile()
    {
        // The window's Camera->PC and the command-line backup of the same camera give the same bytes.
        auto *line = new sim::SimTransport;
        line->setMicrosecondsPerByte(0);
        ScriptedDialogs dialogs;
        TFH7Q3 window(line, QStringLiteral("sim"), &dialogs);
        // Waits for the load the window starts on showing. The page switch below starts another
        // transfer, which is awaited the same way.
        QVERIFY(QTest::qWaitFor([&] { return window.sequencer().TransferStep == 0; }, 20000));
        window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
        window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageCopy);
        QVERIFY(QTest::qWaitFor([&] { return window.sequencer().TransferStep == 0; }, 20000));
        // 0x2F1 is odd, so the products are distinct modulo 2^16, and the XOR keeps them distinct.
        // Every address gets its own word, so any address slip changes the file. The words are set
        // after the loads.
        for (int a = 0; a < 0x400; ++a)
            line->model().eeprom[std::size_t(a)] = std::uint16_t(a * 0x2F1 ^ 0x5A5A);
        const QString windowFile = path("window.dat");
        // Queued before the click, so the page's save dialog is answered with this path.
        dialogs.fileAnswers << windowFile;
        window.findChild<QPushButton *>(QStringLiteral("CtopOK2"))->click();
        const CopyPage &page = *window.findChild<CopyPage *>();
        // A mode of -1 is taken as the page being idle again. The whole transfer may take up to 60
        // s.
        QTRY_VERIFY_WITH_TIMEOUT(page.mode() == -1, 60000);
        QVERIFY(dialogs.messages.isEmpty());

        LossyCamera camera;
        // Copies the whole 0x400-word array, so both tools read the same contents.
        camera.model.eeprom = line->model().eeprom;
        const QString cliFile = path("cli.dat");
        QCOMPARE(RunJob({"backup", cliFile}, camera).code, int(ExitOk));
        const QByteArray fromWindow = test::ReadAll(windowFile);
        QCOMPARE(fromWindow.size(), 32768);
        QCOMPARE(test::ReadAll(cliFile), fromWindow);
    }

    void malformedFileSendsNothing()
    {
        const QString file = path("bad.dat");
        // The second line is 10 bytes, so the strict check refuses the file before anything is
        // written.
        QVERIFY(test::WriteAll(file, Line("210C00101234000000000000000000") + QByteArray("210C0011\r\n") + Line(END)));
        // Each command gets a fresh fake line, so an empty writes list is per command.
        for (const char *command : {"restore", "verify"}) {
            test::FakeTransport line;
            Run run = RunJob({command, file}, line);
            QCOMPARE(run.code, int(ExitBadFile));
            QVERIFY(line.writes.isEmpty());
            QVERIFY2(run.out.contains("nothing sent"), qPrintable(run.out));
        }
        test::FakeTransport line;
        // A missing file gets the same exit code as a malformed one.
        QCOMPARE(RunJob({"restore", path("missing.dat")}, line).code, int(ExitBadFile));
        QVERIFY(line.writes.isEmpty());

        // A huge file is refused by its size, not read whole.
        const QString huge = path("huge.dat");
        // 4 << 20 is 4194304 bytes. The same line object is reused, and its writes must still be
        // empty afterwards.
        QVERIFY(test::WriteAll(huge, QByteArray(4 << 20, '0')));
        Run run = RunJob({"restore", huge}, line);
        QCOMPARE(run.code, int(ExitBadFile));
        QVERIFY2(run.out.contains("bytes long"), qPrintable(run.out));
        QVERIFY(line.writes.isEmpty());
    }

    void existingFileKeptWithoutForce()
    {
        const QString file = path("kept.dat");
        QVERIFY(test::WriteAll(file, "precious"));
        LossyCamera camera;
        Run run = RunJob({"backup", file}, camera);
        // The existing file stops the job before any frame is sent and leaves the file's contents
        // as they were.
        QCOMPARE(run.code, int(ExitUsage));
        QCOMPARE(camera.commands, 0);
        QCOMPARE(test::ReadAll(file), QByteArray("precious"));
        // With --force the same camera overwrites it with a full 32768-byte backup.
        QCOMPARE(RunJob({"backup", file, "--force"}, camera).code, int(ExitOk));
        QCOMPARE(test::ReadAll(file).size(), 32768);
    }

    void lostRepliesAreAskedForAgain()
    {
        LossyCamera camera;
        // Every seventh reply is lost on the line.
        camera.lose = [](int n) { return n % 7 == 0; };
        const QString file = path("lossy.dat");
        // A 20 ms timeout keeps each lost reply's wait short across the roughly 1024 reads.
        Run run = RunJob({"backup", file, "--timeout", "20"}, camera);
        QCOMPARE(run.code, int(ExitOk));
        QVERIFY2(run.err.contains("asked for again"), qPrintable(run.err));
        // Despite the losses, the file matches the camera exactly, so no retried read was
        // misplaced.
        QCOMPARE(test::ReadAll(file), ExpectedFile(camera.model.eeprom));
    }

    void noReplyAtAllFailsCleanly()
    {
        LossyCamera camera;
        camera.lose = [](int) { return true; };
        const QString file = path("never.dat");
        // With two retries, three writes go out for the first word before the job gives up.
        Run run = RunJob({"backup", file, "--timeout", "10", "--retries", "2"}, camera);
        QCOMPARE(run.code, int(ExitCamera));
        QCOMPARE(camera.commands, 3); // the first try and two more, then it gives up
        // The failure names address 0x000, the first word read, and no file is left behind.
        QVERIFY2(run.out.contains("0x000") && run.out.contains("no reply"), qPrintable(run.out));
        QVERIFY(!QFile::exists(file));
    }

    void refusedCommandFails()
    {
        LossyCamera camera;
        // The model answers with an error. The job stops after this single write with no retry, so
        // a refusal is not treated like a lost reply.
        camera.model.faults.errorReplies = true;
        const QString file = path("refused.dat");
        QVERIFY(test::WriteAll(file, Line("210C00101234000000000000000000") + Line(END)));
        Run run = RunJob({"restore", file}, camera);
        QCOMPARE(run.code, int(ExitCamera));
        QCOMPARE(camera.commands, 1);
        QVERIFY2(run.out.contains("refused"), qPrintable(run.out));
    }

    // The reset is the file's own end record, sent once; the camera restarts and
    // need not answer it, but a line that fails under it fails the restore.
    void resetAtTheEndOfARestore_data()
    {
        using OnReset = LossyCamera::OnReset;
        // The reset behaviour is stored as an int and converted back in the test, so the column
        // needs no registered enum type.
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("onReset");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        const QString notVerified = "restore: 1 words written, camera reset, not verified\n";
        const QString verified = "restore: 1 words written, camera reset, verified\n";
        const QString refused =
            "restore failed: 1 words written, resetting the camera: the line refused the reset: lossy camera\n";
        const QString lost =
            "restore failed: 1 words written, resetting the camera: the line to the camera was lost: "
            "adapter unplugged\n";
        QTest::newRow("answered") << true << int(OnReset::Pass) << false << int(ExitOk) << notVerified;
        QTest::newRow("not answered") << false << int(OnReset::Pass) << false << int(ExitOk) << notVerified;
        QTest::newRow("not answered, verified") << false << int(OnReset::Pass) << true << int(ExitOk) << verified;
        QTest::newRow("write refused") << true << int(OnReset::Refuse) << false << int(ExitCamera) << refused;
        QTest::newRow("write refused, verify asked") << true << int(OnReset::Refuse) << true << int(ExitCamera) << refused;
        QTest::newRow("line lost") << true << int(OnReset::Unplug) << false << int(ExitCamera) << lost;
        QTest::newRow("line lost, verify asked") << true << int(OnReset::Unplug) << true << int(ExitCamera) << lost;
    }
    void resetAtTheEndOfARestore()
    {
        QFETCH(bool, answered);
        QFETCH(int, onReset);
        QFETCH(bool, verify);
        QFETCH(int, code);
        QFETCH(QString, out);
        const QString file = path("reset.dat");
        QVERIFY(test::WriteAll(file, Line("210C00101234000000000000000000") + Line(END)));
        LossyCamera camera;
        camera.answerResets = answered;
        camera.onReset = LossyCamera::OnReset(onReset);
        // A 3000 ms timeout means any wait for a reset reply would push the elapsed time past the
        // 1500 ms bound checked below.
        QStringList words{"restore", file, "--timeout", "3000"};
        if (!verify)
            words << "--no-verify";
        QElapsedTimer clock;
        clock.start();
        const Run run = RunJob(words, camera);
        QCOMPARE(run.code, code);
        QCOMPARE(run.out, out);
        QCOMPARE(camera.resetsSent(), 1);
        // The write, the reset, and the read-back only when it was asked for and the reset went.
        QCOMPARE(camera.commands, 2 + (verify && code == ExitOk ? 1 : 0));
        // No reply awaited: a silent camera costs no time-out and no retry.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(!run.err.contains("asked for again"), qPrintable(run.err));
    }

    // Every line goes out as its own 15 bytes with the 15th replaced by the
    // camera id, the end record included, as the Copy page's PC->Camera(Single).
    void restoreSendsTheFilesOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("endLine");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("wordFrame");
        QTest::addColumn<QByteArray>("endFrame");
        // The word frame for id 7, used only in the second row.
        const QByteArray word7 = test::Bytes("02 21 0C 00 10 12 34 00 00 00 00 00 00 00 00 07 03 E4 7A");
        QTest::newRow("plain end record, id 1")
            << Line(END) << "1" << test::Bytes("02 21 0C 00 10 12 34 00 00 00 00 00 00 00 00 01 03 44 79")
            << test::Bytes("02 F1 00 00 00 00 00 00 00 00 00 00 00 00 00 01 03 45 C4");
        QTest::newRow("end record with bytes of its own, id 7")
            << Line("F1A55A00000000000000000000123C") << "7" << word7
            << test::Bytes("02 F1 A5 5A 00 00 00 00 00 00 00 00 00 00 12 07 03 C1 58");
        QTest::newRow("15th byte replaced by id 0")
            << Line("F100000000000000000000000000FF") << "0"
            << test::Bytes("02 21 0C 00 10 12 34 00 00 00 00 00 00 00 00 00 03 D4 78")
            << test::Bytes("02 F1 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 D5 C5");
    }
    void restoreSendsTheFilesOwnBytes()
    {
        QFETCH(QByteArray, endLine);
        QFETCH(QString, id);
        QFETCH(QByteArray, wordFrame);
        QFETCH(QByteArray, endFrame);
        const QString file = path("own.dat");
        // The word line ends in 99 in every row, so each expected frame shows that the 15th byte
        // was replaced by the id.
        QVERIFY(test::WriteAll(file, Line("210C00101234000000000000000099") + endLine));
        LossyCamera camera;
        const Run run = RunJob({"restore", file, "--id", id, "--no-verify"}, camera);
        QCOMPARE(run.code, int(ExitOk));
        // Exactly two frames, the word record and the end record, in file order, with nothing else
        // sent.
        QCOMPARE(camera.sent, (QList<QByteArray>{wordFrame, endFrame}));
    }

    // The real serial path: the command-line tool against h7q8-camsim on a pty.
    void overPseudoTerminal()
    {
        // Runs the camera simulator as a separate process on a pseudo-terminal, whose path is
        // passed to the tool through --port.
        test::Camsim camsim;
        QVERIFY(camsim.start({}));
        const QString file = path("pty.dat");
        const QStringList port{"--port", camsim.device, "--timeout", "2000"};
        QCOMPARE(test::RunTool(QStringList{"backup", file} + port).code, int(ExitOk));
        QCOMPARE(test::ReadAll(file).size(), 32768);
        QCOMPARE(test::RunTool(QStringList{"verify", file} + port).code, int(ExitOk));
        // The third run finds the file the first one wrote and stops with ExitUsage.
        QCOMPARE(test::RunTool(QStringList{"backup", file} + port).code, int(ExitUsage)); // kept without --force
    }

    void restoreOverPseudoTerminal()
    {
        // Words a fresh camera does not hold, so the restore has to change it.
        std::array<std::uint16_t, 0x400> words{};
        for (int a = 0; a < 0x400; ++a)
            words[std::size_t(a)] = std::uint16_t(a * 0x1D3 ^ 0xC33C);
        const QString file = path("pty-restore.dat");
        QVERIFY(test::WriteAll(file, ExpectedFile(words)));

        test::Camsim camsim;
        QVERIFY(camsim.start({}));
        const QStringList port{"--port", camsim.device, "--timeout", "2000"};
        const Run before = test::RunTool(QStringList{"verify", file} + port);
        // Proves the camera differs from the file before the restore, so the later verify shows a
        // real change.
        QCOMPARE(before.code, int(ExitMismatch));
        const Run restore = test::RunTool(QStringList{"restore", file} + port);
        QCOMPARE(restore.code, int(ExitOk));
        // 1023 words, one reset and a read-back, with no retried replies on stderr.
        QCOMPARE(restore.out, QStringLiteral("restore: 1023 words written, camera reset, verified\n"));
        QVERIFY2(!restore.err.contains("asked for again"), qPrintable(restore.err));
        const Run verify = test::RunTool(QStringList{"verify", file} + port);
        QCOMPARE(verify.code, int(ExitOk));
        QCOMPARE(verify.out, QStringLiteral("verify: 1023 words equal to %1\n").arg(file));
        // And the camera's copy is that file, byte for byte.
        const QString copy = path("pty-restored.dat");
        QCOMPARE(test::RunTool(QStringList{"backup", copy} + port).code, int(ExitOk));
        // A fresh backup must equal the restored file byte for byte, the end record included.
        QCOMPARE(test::ReadAll(copy), test::ReadAll(file));
    }

    // A camera that never answers: each command fails after its tries, with
    // exit code 1, in about timeout x tries and never hangs.
    void lostRepliesOverPseudoTerminal_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("out");
        // "3 tries" is the first try plus the two retries given by --retries 2, each waiting the
        // 100 ms timeout.
        const QString never = "no reply from the camera after 3 tries of 100 ms";
        QTest::newRow("backup") << "backup"
                                << "backup failed: reading the word at 0x000: " + never + "; %1 left as it was\n";
        QTest::newRow("restore") << "restore" << "restore failed: writing the word at 0x000: " + never + "\n";
        QTest::newRow("verify") << "verify" << "verify failed: reading the word at 0x000: " + never + "\n";
    }
    void lostRepliesOverPseudoTerminal()
    {
        QFETCH(QString, command);
        QFETCH(QString, out);
        const QString file = path("pty-lost.dat");
        // The backup row removes the file so that its absence afterwards shows a failed backup
        // writes nothing. The other rows need a valid file to read.
        if (command == QLatin1String("backup"))
            QFile::remove(file);
        else
            QVERIFY(test::WriteAll(file, ExpectedFile(std::array<std::uint16_t, 0x400>{})));
        test::Camsim camsim;
        QVERIFY(camsim.start({"--fault", "lost"}));
        QElapsedTimer clock;
        clock.start();
        const Run run = test::RunTool({command, file, "--port", camsim.device, "--timeout", "100", "--retries", "2"});
        QCOMPARE(run.code, int(ExitCamera));
        // Only the backup message carries %1, which is filled with the file path.
        QCOMPARE(run.out, out.contains("%1") ? out.arg(file) : out);
        QVERIFY2(run.err.contains("3 replies did not come in time and were asked for again"), qPrintable(run.err));
        // Three tries of 100 ms and the start of a process; far from a hang.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        if (command == QLatin1String("backup"))
            QVERIFY(!QFile::exists(file));
    }
};

// Builds the test executable's main, which runs every private slot, each _data slot supplying its
// rows.
QTEST_MAIN(TestEepromCli)
#include "tst_eepromcli.moc"
