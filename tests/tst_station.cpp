// Several cameras at once and the station: backup, restore and verify over
// several h7q8-camsim cameras on pseudo-terminals, --wait serving camera after
// camera on one port, Ctrl+C, the JSON result and log, restore --keep-before.

#include "cli/eepromcli.h"
#include "cli/eepromclient.h"
#include "sim/simtransport.h"
#include "support/faketransport.h"

#include "support/cliharness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace h7q8;

namespace {

using Words = std::array<std::uint16_t, 0x400>;

// The closing line of every data file DataFile builds.
const char *const END = "F10000000000000000000000000000\r\n";

// The camera data file of these words, as Camera->PC writes it.
QByteArray DataFile(const Words &words)
{
    QByteArray file;
    // Only addresses 0x000 to 0x3FE get a line, 1023 words, which is why restore and verify
    // messages count 1023. Address 0x123 with word 0xABCD becomes
    // "210C0123ABCD000000000000000000\r\n", 30 characters and CR LF.
    for (int a = 0; a < 0x3FF; ++a)
        file += QString::asprintf("210C%04X%04X000000000000000000\r\n", a, unsigned(words[std::size_t(a)])).toLatin1();
    return file + END;
}

// Words no fresh camera holds, different for each seed.
Words Pattern(unsigned seed)
{
    // Each word depends on address and seed, truncated to 16 bits. For seed 1, address 0: (0 +
    // 0x3F1) ^ 0xC33D = 0xC0CC.
    Words w{};
    for (int a = 0; a < 0x400; ++a)
        w[std::size_t(a)] = std::uint16_t((unsigned(a) * 0x1D3u + seed * 0x3F1u) ^ (0xC33Cu + seed));
    return w;
}

QString Sha256(const QByteArray &bytes)
{
    // Lower-case hex, the form the tool's sha256 and kept_sha256 fields are compared against.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<QJsonObject> JsonLines(const QByteArray &text)
{
    // One object per non-empty line. A line that is not a JSON object gives an empty object
    // (QJsonDocument::fromJson yields a null document), so it fails later comparisons rather than
    // here.
    QList<QJsonObject> objects;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

QStringList Lines(const QString &text)
{
    // Sorted because ports served at once may finish in any order; expectations are sorted the
    // same way.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

using Run = test::ToolRun;
using test::Camsim;
using test::Headless;
using test::ReadAll;
using test::WriteAll;

// The tool left running (a station, or one to interrupt), its output gathered as it comes.
struct Running {
    QProcess process;
    // Everything read so far is appended, so checks see the whole output, not just the latest
    // chunk.
    QByteArray out, err;

    explicit Running(const QStringList &words)
    {
        process.setProcessEnvironment(Headless());
        // H7Q8_TOOL names the built tool; Headless() is the harness's environment for running it
        // without a display.
        process.start(qEnvironmentVariable("H7Q8_TOOL"), words);
    }
    void gather()
    {
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
    }
    // Waits, reading, until `done` holds; false after `ms`.
    template <class Done> bool waitFor(Done done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Reading before each check means the condition sees the latest output, including text
            // written just before the process ended.
            gather();
            if (done())
                return true;
            // It gives up at the time limit or when the tool has exited; the output gathered so
            // far stays for the failure message.
            if (clock.elapsed() > ms || process.state() == QProcess::NotRunning)
                return false;
            // Waits at most 100 ms per turn, so the clock and process state are rechecked often.
            process.waitForReadyRead(100);
        }
    }
    int interrupt()
    {
        ::kill(pid_t(process.processId()), SIGINT);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        // Collects what the tool printed while shutting down, e.g. its "interrupted" lines.
        gather();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    ~Running()
    {
        // Kills a tool still running when a test returns early, so it does not outlive the test.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

QString Base(const QString &device)
{
    // The last path component, e.g. "/dev/pts/3" gives "3"; this is the text the tests expect
    // {port} to turn into.
    return QFileInfo(device).fileName();
}

} // namespace

// Mixes parse-only checks, in-process runs of RunEepromJob on SimTransport and FakeTransport, and
// runs of the built tool against Camsim cameras on pseudo-terminals.
class TestStation : public QObject
{
    Q_OBJECT
private:
    // One directory serves every test function, so names such as "interrupted.jsonl" are reused
    // across rows and must be cleared where that matters.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void severalPortsOnTheCommandLine_data()
    {
        // `words` omits the program name; an empty `ports` means the parse must fail with an error
        // containing `reason`.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("ports"); // empty: refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("repeated") << QStringList{"verify", "a.dat", "--port", "/dev/A", "--port", "/dev/B"}
                                  << QStringList{"/dev/A", "/dev/B"} << QString();
        // Comma lists and repeated --port combine in the order given: C, A, then B.
        QTest::newRow("comma list and repeated")
            << QStringList{"restore", "a.dat", "--port", "/dev/C,/dev/A", "--port", "/dev/B", "--wait"}
            << QStringList{"/dev/C", "/dev/A", "/dev/B"} << QString();
        QTest::newRow("backup named by port") << QStringList{"backup", "cam-{port}.dat", "--port", "/dev/A,/dev/B"}
                                              << QStringList{"/dev/A", "/dev/B"} << QString();
        QTest::newRow("backup named by serial") << QStringList{"backup", "{serial}.dat", "--port", "/dev/A,/dev/B"}
                                                << QStringList{"/dev/A", "/dev/B"} << QString();
        // Several ports writing one backup name is refused: the name needs {port} or {serial}, and
        // {time} alone is not enough.
        QTest::newRow("backup of two ports into one file")
            << QStringList{"backup", "cam-{time}.dat", "--port", "/dev/A,/dev/B"} << QStringList{} << "{port} or {serial}";
        QTest::newRow("a port twice") << QStringList{"verify", "a.dat", "--port", "/dev/A,/dev/A"} << QStringList{}
                                      << "given twice";
        QTest::newRow("an empty piece") << QStringList{"verify", "a.dat", "--port", "/dev/A,,/dev/B"} << QStringList{}
                                        << "needs a device";
        // --wait is refused with --simulate.
        QTest::newRow("station on the simulated camera") << QStringList{"verify", "a.dat", "--simulate", "--wait"}
                                                         << QStringList{} << "--wait";
        QTest::newRow("keep-before with backup")
            << QStringList{"backup", "a.dat", "--keep-before", QDir::tempPath()} << QStringList{} << "goes with restore";
        QTest::newRow("keep-before into nothing")
            << QStringList{"restore", "a.dat", "--keep-before", "/nonexistent/dir"} << QStringList{} << "directory";
        QTest::newRow("empty log") << QStringList{"verify", "a.dat", "--log="} << QStringList{} << "--log";
    }
    void severalPortsOnTheCommandLine()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, ports);
        QFETCH(QString, reason);
        // The program name is prepended, as main() would pass it.
        const EepromJob job = ParseEepromJob(QStringList{"h7q8tool"} + words);
        if (ports.isEmpty()) {
            QVERIFY2(job.error.contains(reason), qPrintable(job.error));
            return;
        }
        QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
        QCOMPARE(job.ports, ports);
        // The first port listed also fills `device`.
        QCOMPARE(job.device, ports.first());
        // `wait` is set exactly when --wait was given.
        QCOMPARE(job.wait, words.contains("--wait"));
    }

    void helpShowsSeveralPortsAndTheStation()
    {
        const Run run = test::RunTool({"backup", "--help"});
        QCOMPARE(run.code, int(ExitOk));
        // The backup help must mention each of these, the example command line and the last exit
        // codes included.
        for (const char *text : {"comma list", "--wait", "--json", "--log FILE", "--keep-before DIR", "{port}",
                                 "{serial}", "{time}", "h7q8tool backup cam-{port}.dat --port /dev/ttyUSB0,/dev/ttyUSB1",
                                 "4 verify mismatch, 5 interrupted.\n"})
            QVERIFY2(run.out.contains(QLatin1String(text)), text);
    }

    // A log that cannot be written is said before any camera is touched.
    void logThatCannotBeOpened()
    {
        const QString file = path("log-source.dat");
        // The data file is valid, so the log path is the only thing that can fail.
        QVERIFY(WriteAll(file, DataFile(Pattern(5))));
        const Run run = test::RunTool({"verify", file, "--simulate", "--log", path("no/such/dir/station.jsonl")});
        // A log that cannot be opened gives ExitBadFile, with nothing on standard output.
        QCOMPARE(run.code, int(ExitBadFile));
        QVERIFY2(run.err.startsWith("h7q8tool: cannot open the log " + path("no/such/dir/station.jsonl") + ": "),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    void filePattern()
    {
        // A fixed UTC time, so {time} becomes "20260304-050607", and {port} the last path
        // component of the device.
        const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
        QString error;
        QCOMPARE(ExpandFilePattern("d/cam-{port}-{serial}-{time}.dat", "/dev/serial/by-id/usb-FTDI_X-if00", "A1B2", t,
                                   error),
                 QStringLiteral("d/cam-usb-FTDI_X-if00-A1B2-20260304-050607.dat"));
        // Without placeholders the name is unchanged and no serial number is needed.
        QCOMPARE(ExpandFilePattern("plain.dat", "/dev/ttyUSB0", QString(), t, error), QStringLiteral("plain.dat"));
        QVERIFY(error.isEmpty());
        // No serial number known: refused, not written under an empty name.
        QCOMPARE(ExpandFilePattern("{serial}.dat", "/dev/pts/4", QString(), t, error), QString());
        QVERIFY2(error.contains("/dev/pts/4") && error.contains("{port}"), qPrintable(error));
    }

    // The result a program reads: one object, these names, on standard output.
    void jsonResultOfOnePort()
    {
        sim::SimTransport line;
        // With pacing 0 the simulated camera answers at once, so a whole verify runs in-process
        // without waiting.
        line.setMicrosecondsPerByte(0);
        Words words = Pattern(1);
        const QString file = path("json.dat");
        QVERIFY(WriteAll(file, DataFile(words)));
        line.model().eeprom = words;
        // Two words made to differ: 0x123 in bits 0x0F00 and 0x2AA in bit 0, so two words differ
        // and the first is at 0x123.
        line.model().eeprom[0x123] ^= 0x0F00;
        line.model().eeprom[0x2AA] ^= 0x0001;
        // --id 9 must come back as camera_id 9.
        const EepromJob job = ParseEepromJob({"h7q8tool", "verify", file, "--simulate", "--json", "--id", "9"});
        QVERIFY(job.error.isEmpty());
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // The line is opened here, before the job runs; the port then reports as "simulated
        // camera".
        line.open(QString(), 9600);
        QCOMPARE(RunEepromJob(job, line, outStream, errStream), int(ExitMismatch));
        QVERIFY(out.endsWith('\n'));
        // Exactly one line: the whole result is a single object.
        QCOMPARE(out.count('\n'), 1);
        const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
        // keys() comes back sorted, so this alphabetical list requires exactly these sixteen
        // names, none missing and none extra.
        QCOMPARE(o.keys(), (QStringList{"camera_id", "command", "exit_code", "file", "first_difference", "kept_file",
                                        "kept_sha256", "message", "port", "result", "seconds", "sha256", "stable_name",
                                        "time", "words", "words_differing"}));
        QCOMPARE(o["command"].toString(), QStringLiteral("verify"));
        QCOMPARE(o["port"].toString(), QStringLiteral("simulated camera"));
        QCOMPARE(o["camera_id"].toInt(), 9);
        QCOMPARE(o["file"].toString(), file);
        QCOMPARE(o["sha256"].toString(), Sha256(DataFile(words)));
        // 1023 is the word count of the file, which stops at 0x3FE.
        QCOMPARE(o["words"].toInt(), 1023);
        QCOMPARE(o["words_differing"].toInt(), 2);
        const QJsonObject first = o["first_difference"].toObject();
        QCOMPARE(first["address"].toString(), QStringLiteral("0x123"));
        // "camera" holds the flipped word and "file" the original, each as 0x and four upper-case
        // hex digits.
        QCOMPARE(first["camera"].toString(), QStringLiteral("0x") + QString::asprintf("%04X", words[0x123] ^ 0x0F00));
        QCOMPARE(first["file"].toString(), QStringLiteral("0x") + QString::asprintf("%04X", words[0x123]));
        QCOMPARE(o["result"].toString(), QStringLiteral("mismatch"));
        QCOMPARE(o["exit_code"].toInt(), int(ExitMismatch));
        // Present with a null value when nothing applies, so a reader always finds every name.
        QVERIFY(o["stable_name"].isNull());
        QVERIFY(o["kept_file"].isNull());
        QVERIFY(o["seconds"].isDouble());
        QVERIFY2(QDateTime::fromString(o["time"].toString(), Qt::ISODateWithMs).isValid(), qPrintable(o["time"].toString()));
        QVERIFY2(o["message"].toString().startsWith("verify: 2 of 1023 words differ; first at 0x123"),
                 qPrintable(o["message"].toString()));
    }

    // restore --keep-before: what the camera held is kept whole before the first write;
    // a camera that cannot be read first is not written at all.
    void keepBefore()
    {
        // A separate directory, so the kept file is the only file in it.
        QTemporaryDir keep;
        const Words held = Pattern(2), wanted = Pattern(3);
        const QString file = path("wanted.dat");
        QVERIFY(WriteAll(file, DataFile(wanted)));
        {
            sim::SimTransport line;
            line.setMicrosecondsPerByte(0);
            line.model().eeprom = held;
            const EepromJob job =
                ParseEepromJob({"h7q8tool", "restore", file, "--simulate", "--keep-before", keep.path(), "--json"});
            QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
            QString out, err;
            QTextStream o(&out), e(&err);
            line.open(QString(), 9600);
            // The restore succeeds; the kept file must have been written before the camera was
            // changed.
            QCOMPARE(RunEepromJob(job, line, o, e), int(ExitOk));
            const QStringList kept = QDir(keep.path()).entryList(QDir::Files);
            QCOMPARE(kept.size(), 1);
            const QByteArray before = ReadAll(keep.filePath(kept[0]));
            // The kept file starts with the same line format DataFile writes, here with the held
            // word at address 0000.
            QCOMPARE(before.left(32), QByteArray("210C0000") + QByteArray::number(held[0], 16).toUpper().rightJustified(4, '0')
                                          + "000000000000000000\r\n");
            // 32768 bytes, 1024 lines of 32 bytes.
            QCOMPARE(before.size(), 32768);
            const QJsonObject r = QJsonDocument::fromJson(out.toUtf8()).object();
            QCOMPARE(r["kept_file"].toString(), keep.filePath(kept[0]));
            // kept_sha256 is the hash of the kept file as it sits on disk.
            QCOMPARE(r["kept_sha256"].toString(), Sha256(before));
            QVERIFY2(r["message"].toString().endsWith("verified; what it held is in " + keep.filePath(kept[0])),
                     qPrintable(r["message"].toString()));
            // Only 0x000 to 0x3FE are compared: these are the words the file carries.
            for (int a = 0; a < 0x3FF; ++a)
                QCOMPARE(line.model().eeprom[std::size_t(a)], wanted[std::size_t(a)]);
            // The kept file puts the unit back.
            const EepromJob back = ParseEepromJob({"h7q8tool", "restore", keep.filePath(kept[0]), "--simulate"});
            // The same line and streams: restoring the kept file brings back the held words, so
            // --keep-before gives a way back.
            QCOMPARE(RunEepromJob(back, line, o, e), int(ExitOk));
            for (int a = 0; a < 0x3FF; ++a)
                QCOMPARE(line.model().eeprom[std::size_t(a)], held[std::size_t(a)]);
        }
        {
            // Second case: the camera never answers, so reading what it held fails before any
            // write.
            QTemporaryDir empty;
            sim::SimTransport line;
            line.setMicrosecondsPerByte(0);
            line.model().eeprom = held;
            line.model().faults.lostReplies = true;
            // --timeout 20 with --retries 1 makes the "2 tries of 20 ms" in the message: one try
            // plus one retry.
            const EepromJob job = ParseEepromJob({"h7q8tool", "restore", file, "--simulate", "--keep-before",
                                                  empty.path(), "--timeout", "20", "--retries", "1"});
            QString out, err;
            QTextStream o(&out), e(&err);
            line.open(QString(), 9600);
            QCOMPARE(RunEepromJob(job, line, o, e), int(ExitCamera));
            // Without --json the result is a single plain line on standard output.
            QCOMPARE(out, QStringLiteral("restore failed: backing up what the camera held: reading the word at 0x000: "
                                         "no reply from the camera after 2 tries of 20 ms; nothing written\n"));
            // Nothing is kept, and the EEPROM still holds `held`: nothing was written.
            QVERIFY(QDir(empty.path()).entryList(QDir::Files).isEmpty());
            QVERIFY(line.model().eeprom == held);
        }
    }

    // Three cameras at once: each file is what a backup of that camera alone gives.
    void threePortBackupEqualsOnePortBackups()
    {
        Camsim cams[3];
        QStringList devices;
        for (int k = 0; k < 3; ++k) {
            // start() is false when a simulated camera could not be started, and the test stops
            // there.
            QVERIFY(cams[k].start());
            devices << cams[k].device;
            // Each camera made to hold words of its own.
            const QString own = path(QStringLiteral("own-%1.dat").arg(k));
            QVERIFY(WriteAll(own, DataFile(Pattern(10 + unsigned(k)))));
            // Each camera gets its own words, seeds 10 to 12; --no-verify skips the read-back
            // here.
            QCOMPARE(test::RunTool({"restore", own, "--port", cams[k].device, "--no-verify", "--timeout", "3000"}).code,
                     int(ExitOk));
        }
        const QString pattern = path("three-{port}.dat");
        // Two ports in one comma list and a third by a repeated --port: three cameras served
        // together.
        const Run run = test::RunTool({"backup", pattern, "--port", devices[0] + "," + devices[1], "--port", devices[2],
                              "--timeout", "3000"});
        QCOMPARE(run.code, int(ExitOk));
        QStringList expected;
        for (const QString &d : devices)
            expected << QStringLiteral("%1: backup: 1024 words read, %2 written").arg(d, path("three-" + Base(d) + ".dat"));
        expected.sort();
        QCOMPARE(Lines(run.out), expected);
        // Progress: one line per port and tenth, naming the port.
        for (const QString &d : devices) {
            // Each port's progress starts at 0% and reaches 100%, each line naming the port.
            QVERIFY2(run.err.contains(d + ": backup 0%\n"), qPrintable(run.err));
            QVERIFY2(run.err.contains(d + ": backup 100%\n"), qPrintable(run.err));
        }
        for (int k = 0; k < 3; ++k) {
            const QString one = path(QStringLiteral("one-%1.dat").arg(k));
            // A one-port backup of the same camera must be byte-for-byte the same as its file from
            // the three-port run.
            QCOMPARE(test::RunTool({"backup", one, "--port", devices[k], "--timeout", "3000"}).code, int(ExitOk));
            const QByteArray fromThree = ReadAll(path("three-" + Base(devices[k]) + ".dat"));
            QCOMPARE(fromThree.size(), 32768);
            QCOMPARE(fromThree, ReadAll(one));
            // The first 0x3FF lines equal the file restored earlier: the backup reads back exactly
            // what was written.
            QCOMPARE(fromThree.left(0x3FF * 32), DataFile(Pattern(10 + unsigned(k))).left(0x3FF * 32));
        }
        // Once more into the same names: every file is kept, as for one port.
        const Run again = test::RunTool({"backup", pattern, "--port", devices.join(','), "--timeout", "3000"});
        // Existing files are refused for every port (ExitUsage), one line each, unless --force is
        // given.
        QCOMPARE(again.code, int(ExitUsage));
        QCOMPARE(Lines(again.out).size(), 3);
        QVERIFY2(again.out.contains("exists (give --force to replace it)"), qPrintable(again.out));
    }

    // One camera refusing, one not answering at all: the others are served
    // still, and the exit code is the worst of them.
    void oneFaultyCameraAmongSeveral_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        // Restore: two failing cameras, so ExitCamera. Verify adds a mismatching camera, and the
        // overall code is ExitMismatch, so a mismatch ranks above a camera error.
        QTest::newRow("restore") << "restore" << int(ExitCamera);
        QTest::newRow("verify") << "verify" << int(ExitMismatch);
    }
    void oneFaultyCameraAmongSeveral()
    {
        QFETCH(QString, command);
        QFETCH(int, code);
        const Words words = Pattern(20);
        const QString file = path("fleet.dat");
        QVERIFY(WriteAll(file, DataFile(words)));
        Camsim good, other, refusing, silent;
        QVERIFY(good.start());
        QVERIFY(other.start());
        QVERIFY(refusing.start({"--fault", "error"}));
        QVERIFY(silent.start({"--fault", "lost"}));
        if (command == QLatin1String("verify")) {
            // good holds the file; other differs in two words.
            QCOMPARE(test::RunTool({"restore", file, "--port", good.device}).code, int(ExitOk));
            Words near = words;
            near[0x155] ^= 0x8000;
            near[0x3F0] ^= 0x0001;
            const QString nearFile = path("near.dat");
            QVERIFY(WriteAll(nearFile, DataFile(near)));
            QCOMPARE(test::RunTool({"restore", nearFile, "--port", other.device}).code, int(ExitOk));
        }
        const Run run = test::RunTool({command, file, "--port", good.device, "--port", refusing.device, "--port", silent.device,
                              "--port", other.device, "--timeout", "300", "--retries", "1", "--json"});
        QCOMPARE(run.code, code);
        const QList<QJsonObject> results = JsonLines(run.out.toUtf8());
        // One JSON line per port, each keyed by its device and carrying the file's hash.
        QCOMPARE(results.size(), 4);
        QMap<QString, QJsonObject> byPort;
        for (const QJsonObject &o : results) {
            byPort[o["port"].toString()] = o;
            QCOMPARE(o["command"].toString(), command);
            QCOMPARE(o["file"].toString(), file);
            QCOMPARE(o["sha256"].toString(), Sha256(DataFile(words)));
        }
        QCOMPARE(byPort.size(), 4);
        const QString refused = "the camera refused the command (status 0x15)";
        const QString noReply = "no reply from the camera after 2 tries of 300 ms";
        if (command == QLatin1String("restore")) {
            for (const Camsim *c : {&good, &other}) {
                QCOMPARE(byPort[c->device]["message"].toString(),
                         QStringLiteral("restore: 1023 words written, camera reset, verified"));
                QCOMPARE(byPort[c->device]["exit_code"].toInt(), int(ExitOk));
            }
            QCOMPARE(byPort[refusing.device]["message"].toString(), "restore failed: writing the word at 0x000: " + refused);
            QCOMPARE(byPort[silent.device]["message"].toString(), "restore failed: writing the word at 0x000: " + noReply);
        } else {
            QCOMPARE(byPort[good.device]["message"].toString(), "verify: 1023 words equal to " + file);
            QCOMPARE(byPort[good.device]["words_differing"].toInt(), 0);
            const QJsonObject differs = byPort[other.device];
            QCOMPARE(differs["exit_code"].toInt(), int(ExitMismatch));
            QCOMPARE(differs["words_differing"].toInt(), 2);
            QCOMPARE(differs["first_difference"].toObject()["address"].toString(), QStringLiteral("0x155"));
            QCOMPARE(byPort[refusing.device]["message"].toString(), "verify failed: reading the word at 0x000: " + refused);
            QCOMPARE(byPort[silent.device]["message"].toString(), "verify failed: reading the word at 0x000: " + noReply);
        }
        // The failing cameras report ExitCamera in their own objects, whatever the overall code.
        QCOMPARE(byPort[refusing.device]["exit_code"].toInt(), int(ExitCamera));
        QCOMPARE(byPort[silent.device]["exit_code"].toInt(), int(ExitCamera));
        QCOMPARE(byPort[silent.device]["result"].toString(), QStringLiteral("camera error"));
        if (command == QLatin1String("restore")) {
            // After a restore, the two working cameras must verify cleanly on their own.
            for (const Camsim *c : {&good, &other})
                QCOMPARE(test::RunTool({"verify", file, "--port", c->device}).code, int(ExitOk));
        }
    }

    // A camera that never answers, named first and given a minute per reply:
    // the other is served meanwhile, and Ctrl+C ends the wait at once.
    void deadCameraHoldsNoOtherBack()
    {
        const QString file = path("dead.dat");
        QVERIFY(WriteAll(file, DataFile(Pattern(50))));
        Camsim silent, good;
        QVERIFY(silent.start({"--fault", "lost"}));
        QVERIFY(good.start());
        // The silent camera is named first with a 60 s wait and no retry; good must be served
        // within 50 s, which it can only do if it does not queue behind the silent one.
        Running tool({"restore", file, "--port", silent.device + "," + good.device, "--timeout", "60000", "--retries",
                      "0"});
        const QByteArray served = good.device.toUtf8() + ": restore: 1023 words written, camera reset, verified\n";
        QVERIFY2(tool.waitFor([&] { return tool.out.contains(served); }, 50000), tool.out.constData());
        // At this point only good's line is out; the silent camera is still being waited on.
        QCOMPARE(tool.out, served);
        // Ctrl+C gives ExitInterrupted, and the silent camera is reported as interrupted with 0
        // words written.
        QCOMPARE(tool.interrupt(), int(ExitInterrupted));
        QCOMPARE(tool.out, served + silent.device.toUtf8()
                               + ": restore interrupted: 0 of 1023 words written, the camera holds part of the file\n");
        QCOMPARE(test::RunTool({"verify", file, "--port", good.device}).code, int(ExitOk));
    }

    // The client's wait for a reply ends when the stop is set, not at its time-out.
    void stopEndsTheWaitForAReply()
    {
        // Nothing is ever read back, so only the stop can end readWord before its time-out.
        test::FakeTransport line; // never answers
        line.open(QString(), 9600);
        std::atomic<bool> stop{false};
        EepromClient::Options options;
        options.timeoutMs = 60000;
        options.retries = 5;
        options.stop = &stop;
        EepromClient client(line, options);
        // The timer fires through the event loop while readWord is blocked, so readWord must keep
        // events running as it waits.
        QTimer::singleShot(100, &line, [&] { stop = true; });
        QElapsedTimer clock;
        clock.start();
        QString why;
        QVERIFY(!client.readWord(0x000, why));
        QCOMPARE(why, QStringLiteral("interrupted"));
        // Well below even one 60 s time-out.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // Being stopped is not counted as a time-out.
        QCOMPARE(client.timeouts(), 0);
        // The one frame sent, read word 0x000 with camera id 1; nothing more goes out once stopped.
        QVERIFY(!client.readWord(0x11, why));
        QCOMPARE(why, QStringLiteral("interrupted"));
        QCOMPARE(line.writes, QList<QByteArray>{test::Bytes("02 31 0C 00 00 00 00 00 00 00 00 00 00 00 00 01 03 10 98")});
    }

    // --wait: a camera served, seen to go, the next one on the same port
    // served, one log line each, until Ctrl+C. The port is a stable name, a
    // link moved from one camera's terminal to the next's as by-id names are.
    void stationServesCameraAfterCamera()
    {
        const Words words = Pattern(30);
        const QString file = path("station.dat");
        QVERIFY(WriteAll(file, DataFile(words)));
        const QString log = path("station.jsonl");
        const QString link = path("by-id-camera");
        // Creates the link under a temporary name and renames it over the real one; rename
        // replaces the link in one step, so the stable name always points at some terminal.
        auto pointAt = [&](const QString &device) {
            const QString fresh = link + ".new";
            QFile::remove(fresh);
            return QFile::link(device, fresh) && ::rename(QFile::encodeName(fresh), QFile::encodeName(link)) == 0;
        };
        // The log is re-read on each call, so waits see units as they are appended.
        auto logLines = [&] { return JsonLines(ReadAll(log)); };

        Camsim first;
        const QString heardFile = path("first-camera-heard.txt");
        // The first camera records what it hears in heardFile, so the station's first frame can be
        // checked.
        QVERIFY(first.start({"-v"}, false, heardFile));
        QVERIFY(pointAt(first.device));
        Running station({"restore", file, "--port", link, "--wait", "--log", log, "--timeout", "2000"});
        // One log line means the first camera has been served.
        QVERIFY2(station.waitFor([&] { return logLines().size() == 1; }, 120000), station.err.constData());
        QVERIFY(station.waitFor([&] { return station.err.contains("waiting for the camera to go"); }, 10000));
        // The first thing a waiting station sends: a read of word 0, to see a camera answer.
        const QByteArray heard = ReadAll(heardFile);
        QVERIFY2(heard.startsWith(
                     "<- 02 31 0C 00 00 00 00 00 00 00 00 00 00 00 00 01 03 10 98\n"),
                 heard.left(300).constData());
        // Unplugged: the stable name goes first, then the line.
        QVERIFY(QFile::remove(link));
        first.stop();
        QVERIFY2(station.waitFor([&] { return station.err.contains(link.toUtf8() + ": camera gone\n"); }, 30000),
                 station.err.constData());
        // A camera going away adds no log line.
        QCOMPARE(logLines().size(), 1);

        Camsim second;
        QVERIFY(second.start());
        // The same stable name now leads to a new terminal; the station must find and serve this
        // second camera.
        QVERIFY(pointAt(second.device));
        QVERIFY2(station.waitFor([&] { return logLines().size() == 2; }, 120000), station.err.constData());
        QVERIFY(station.waitFor([&] { return station.out.count('\n') == 2; }, 10000));
        // Stopping between cameras is a normal end (ExitOk), unlike an interrupt in the middle of
        // an operation.
        QCOMPARE(station.interrupt(), int(ExitOk));
        QVERIFY2(station.err.contains(link.toUtf8() + ": stopped after 2 cameras\n"), station.err.constData());
        const QByteArray line = link.toUtf8() + ": restore: 1023 words written, camera reset, verified\n";
        // Output names the stable link, not the pseudo-terminal behind it.
        QCOMPARE(station.out, line + line);

        const QList<QJsonObject> units = logLines();
        QCOMPARE(units.size(), 2);
        for (const QJsonObject &u : units) {
            QCOMPARE(u["port"].toString(), link);
            QCOMPARE(u["command"].toString(), QStringLiteral("restore"));
            QCOMPARE(u["file"].toString(), file);
            QCOMPARE(u["sha256"].toString(), Sha256(DataFile(words)));
            QCOMPARE(u["words"].toInt(), 1023);
            QCOMPARE(u["words_differing"].toInt(), 0);
            QCOMPARE(u["result"].toString(), QStringLiteral("ok"));
            QCOMPARE(u["exit_code"].toInt(), 0);
            QCOMPARE(u["camera_id"].toInt(), 1);
        }
        // Both times are in the same ISO format, so comparing the text compares the times: the
        // second unit was logged later.
        QVERIFY(units[0]["time"].toString() < units[1]["time"].toString());
        // The second camera, fresh when plugged in, holds the file now.
        QCOMPARE(test::RunTool({"verify", file, "--port", second.device}).code, int(ExitOk));
    }

    // Ctrl+C in the middle: no backup file at all, a restore said to be
    // interrupted, exit code 5; the log holds the interrupted unit.
    void interruptFinishesNothingHalfway_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("ports");
        QTest::addColumn<bool>("wait");
        QTest::newRow("backup, one port") << "backup" << 1 << false;
        QTest::newRow("backup, two ports") << "backup" << 2 << false;
        QTest::newRow("backup, station") << "backup" << 1 << true;
        QTest::newRow("restore, station") << "restore" << 1 << true;
    }
    void interruptFinishesNothingHalfway()
    {
        QFETCH(QString, command);
        QFETCH(int, ports);
        QFETCH(bool, wait);
        // A fresh directory for backup output, so any file left in it, hidden ones included, would
        // be a partial backup.
        QTemporaryDir files;
        const QString log = path("interrupted.jsonl");
        // The log lives in the shared directory, so it is removed to keep earlier rows' lines out
        // of this row.
        QFile::remove(log);
        const QString source = path("source.dat");
        QVERIFY(WriteAll(source, DataFile(Pattern(40))));
        // Paced as a 9600-baud line: the operation takes 40 s, the interrupt comes long before.
        std::unique_ptr<Camsim> cams[2];
        QStringList words{command, command == QLatin1String("backup") ? files.filePath("cam-{port}.dat") : source,
                          "--log", log};
        for (int k = 0; k < ports; ++k) {
            cams[k] = std::make_unique<Camsim>();
            QVERIFY(cams[k]->start({}, true));
            words << "--port" << cams[k]->device;
        }
        if (wait)
            words << "--wait";
        Running tool(words);
        // Under way on every port: some tenth done, or for one port the words counted.
        const QByteArray under = ports > 1 || wait ? QByteArray(" 10%\n") : QByteArray("  5% (");
        QVERIFY2(tool.waitFor([&] { return tool.err.count(under) == ports; }, 60000), tool.err.constData());
        QCOMPARE(tool.interrupt(), int(ExitInterrupted));
        // One interrupted line per port on standard output.
        const QStringList out = Lines(QString::fromUtf8(tool.out));
        QCOMPARE(out.size(), ports);
        for (const QString &line : out) {
            const QString expected = command == QLatin1String("backup")
                                         ? QStringLiteral("backup interrupted: \\d+ of 1024 words read; .* left as it was")
                                         : QStringLiteral("restore interrupted: \\d+ of 1023 words written, the camera "
                                                          "holds part of the file");
            QVERIFY2(QRegularExpression(expected).match(line).hasMatch(), qPrintable(line));
        }
        // No file at all is left, not even a hidden or temporary one; on failure the leftovers are
        // listed.
        QVERIFY2(QDir(files.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty(),
                 qPrintable(QDir(files.path()).entryList(QDir::Files | QDir::Hidden).join(' ')));
        const QList<QJsonObject> logged = JsonLines(ReadAll(log));
        // The log holds one unit per port, each interrupted with fewer than 1023 words.
        QCOMPARE(logged.size(), ports);
        for (const QJsonObject &o : logged) {
            QCOMPARE(o["result"].toString(), QStringLiteral("interrupted"));
            QCOMPARE(o["exit_code"].toInt(), int(ExitInterrupted));
            QVERIFY(o["words"].toInt() < 1023);
        }
    }
};

// Runs under a QCoreApplication; the tool is driven through processes and in-process transports,
// with no windows.
QTEST_GUILESS_MAIN(TestStation)
#include "tst_station.moc"
