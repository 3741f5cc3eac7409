// The command line of h7q8tool.

#include "app/startup.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace h7q8;

namespace {

// The outcome of one caught run. rc stays -1 when the temporary files cannot be opened, so
// answeredWithoutAWindow then fails on its rc comparison.
struct Said {
    int rc = -1;
    QString out, err;
};

// Runs the tool's start-up as main() does, with standard output and error caught.
Said RunCaught(QStringList args)
{
    // argv[0] is the program name, as main() receives it; options() prepends the same word before
    // calling ParseToolOptions.
    args.prepend(QStringLiteral("h7q8tool"));
    // The encoded arguments live in `bytes`, and the char pointers are taken in a second loop,
    // after `bytes` has stopped growing, so none points into a buffer that may still be moved.
    std::vector<QByteArray> bytes;
    std::vector<char *> argv;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    // argv[argc] must be a null pointer, as it is for main(); argc counts only the real arguments.
    argv.push_back(nullptr);
    int argc = int(args.size());
    QTemporaryFile out, err;
    Said said;
    // Opening both files before any redirection means a failure here leaves descriptors 1 and 2
    // untouched.
    if (!out.open() || !err.open())
        return said;
    // Flushing the C streams first keeps text buffered before the redirection out of the captured
    // files.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates keep the real standard output and error so they can be put back once RunTool
    // returns.
    const int savedOut = ::dup(1), savedErr = ::dup(2);
    ::dup2(out.handle(), 1);
    ::dup2(err.handle(), 2);
    // RunTool writes straight into the temporary files while descriptors 1 and 2 point at them.
    said.rc = RunTool(argc, argv.data());
    // Flushing again pushes out whatever RunTool left buffered before the descriptors are switched
    // back; without it that text would reach the terminal.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    // The redirected writes moved the shared file offset to the end, so each file is rewound
    // before reading.
    out.seek(0);
    err.seek(0);
    // Decoded as local 8-bit, the inverse of toLocal8Bit used for the arguments.
    said.out = QString::fromLocal8Bit(out.readAll());
    said.err = QString::fromLocal8Bit(err.readAll());
    return said;
}

} // namespace

// Checks the parser field by field, then what a whole start-up prints and returns, then the usage
// text.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void options_data()
    {
        // In each row, `args` omits the program name, and an empty `error` means the parse
        // succeeded. Rows with an error still state what the parser had set, e.g. "fault without
        // simulate" keeps faults "crc".
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("faults");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("none: port 1") << QStringList{} << false << "" << "" << false << false << none;
        QTest::newRow("port") << QStringList{"--port", "/dev/ttyUSB0"} << false << "/dev/ttyUSB0" << "" << false
                              << false << none;
        QTest::newRow("port=") << QStringList{"--port=/dev/pts/3"} << false << "/dev/pts/3" << "" << false << false
                               << none;
        // The later --port replaces the earlier one: device is /dev/ttyS2.
        QTest::newRow("the last port counts") << QStringList{"--port", "/dev/ttyS1", "--port", "/dev/ttyS2"} << false
                                              << "/dev/ttyS2" << "" << false << false << none;
        QTest::newRow("simulate with faults") << QStringList{"--simulate", "--fault", "error,lost"} << true << ""
                                              << "error,lost" << false << false << none;
        QTest::newRow("help") << QStringList{"--help"} << false << "" << "" << true << false << none;
        QTest::newRow("-h") << QStringList{"-h"} << false << "" << "" << true << false << none;
        QTest::newRow("version") << QStringList{"--version"} << false << "" << "" << false << true << none;
        QTest::newRow("a lone --") << QStringList{"--simulate", "--"} << true << "" << "" << false << false << none;
        QTest::newRow("port without value") << QStringList{"--port"} << false << "" << "" << false << false
                                            << "--port needs a value";
        QTest::newRow("fault without value") << QStringList{"--simulate", "--fault"} << true << "" << "" << false
                                             << false << "--fault needs a value";
        QTest::newRow("empty port") << QStringList{"--port", ""} << false << "" << "" << false << false
                                    << "--port needs a device";
        QTest::newRow("empty port=") << QStringList{"--port="} << false << "" << "" << false << false
                                     << "--port needs a device";
        // A device of spaces only counts as empty, though `device` keeps the two spaces as given.
        QTest::newRow("blank port") << QStringList{"--port", "  "} << false << "  " << "" << false << false
                                    << "--port needs a device";
        // Whichever side the empty --port is on, device ends up "", and the good value does not
        // survive.
        QTest::newRow("empty port after a good one") << QStringList{"--port", "/dev/ttyS1", "--port="} << false << ""
                                                     << "" << false << false << "--port needs a device";
        QTest::newRow("empty port before a good one") << QStringList{"--port=", "--port", "/dev/ttyS1"} << false << ""
                                                      << "" << false << false << "--port needs a device";
        QTest::newRow("unknown") << QStringList{"--speed", "9600"} << false << "" << "" << false << false
                                 << "unknown option: --speed";
        // The option is quoted as spelt, "=9600" included.
        QTest::newRow("unknown, as spelt") << QStringList{"-speed=9600"} << false << "" << "" << false << false
                                           << "unknown option: -speed=9600";
        // Only the first unknown option is named; --slow never appears in the error.
        QTest::newRow("the first unknown") << QStringList{"--simulate", "--fast", "--slow"} << true << "" << ""
                                           << false << false << "unknown option: --fast";
        QTest::newRow("a word") << QStringList{"camera.dat"} << false << "" << "" << false << false
                                << "unknown option: camera.dat";
        QTest::newRow("a value where none goes") << QStringList{"--simulate=yes"} << true << "" << "" << false
                                                 << false << "Unexpected value after '--simulate'.";
        // help is still set, but the error is what counts: answeredWithoutAWindow shows exit 2
        // with the usage on standard error for this case.
        QTest::newRow("error wins over help") << QStringList{"--help", "--speed"} << false << "" << "" << true
                                              << false << "unknown option: --speed";
        // faults is still taken ("crc"), but --fault without --simulate is an error.
        QTest::newRow("fault without simulate") << QStringList{"--fault", "crc"} << false << "" << "crc" << false
                                                << false << "--fault goes with --simulate";
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, simulate);
        QFETCH(QString, device);
        QFETCH(QString, faults);
        QFETCH(bool, help);
        QFETCH(bool, version);
        QFETCH(QString, error);
        args.prepend(QStringLiteral("h7q8tool"));
        // Every field is compared, including those set before an error was found.
        const ToolOptions o = ParseToolOptions(args);
        QCOMPARE(o.error, error);
        QCOMPARE(o.simulate, simulate);
        QCOMPARE(o.device, device);
        QCOMPARE(o.faults, faults);
        QCOMPARE(o.help, help);
        QCOMPARE(o.version, version);
    }

    // What main() prints and returns, before any display or port is opened.
    void answeredWithoutAWindow_data()
    {
        // Help and version print to standard output with exit 0; each error prints "h7q8tool:
        // <error>" and the usage to standard error with exit 2.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString usage = ToolUsage();
        // H7Q8_EXPECTED_VERSION is a macro the build passes in; the tool must print exactly
        // "h7q8tool <version>" and a newline.
        const QString version = QStringLiteral("h7q8tool %1\n").arg(QStringLiteral(H7Q8_EXPECTED_VERSION));
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
        QTest::newRow("--port \"\"") << QStringList{"--port", ""} << 2 << ""
                                     << "h7q8tool: --port needs a device\n" + usage;
        QTest::newRow("--port=") << QStringList{"--port="} << 2 << "" << "h7q8tool: --port needs a device\n" + usage;
        QTest::newRow("--port") << QStringList{"--port"} << 2 << "" << "h7q8tool: --port needs a value\n" + usage;
        QTest::newRow("unknown before --help") << QStringList{"--speed", "--help"} << 2 << ""
                                               << "h7q8tool: unknown option: --speed\n" + usage;
        QTest::newRow("--fault alone") << QStringList{"--fault", "crc"} << 2 << ""
                                       << "h7q8tool: --fault goes with --simulate\n" + usage;
    }
    void answeredWithoutAWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(int, rc);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Runs the real start-up path through RunCaught, so these rows must end before any window
        // or port is opened.
        const Said said = RunCaught(args);
        QCOMPARE(said.rc, rc);
        QCOMPARE(said.out, out);
        QCOMPARE(said.err, err);
    }

    void usageListsEveryOptionAndTheExitCodes()
    {
        // QVERIFY2 names the missing option on failure.
        for (const char *option : {"--port", "--simulate", "--fault", "--help", "--version"})
            QVERIFY2(ToolUsage().contains(QLatin1String(option)), option);
        // The exit-code table must appear word for word, line breaks included; on failure the
        // whole usage is printed.
        QVERIFY2(ToolUsage().contains(QStringLiteral(
                     "Exit codes of backup, restore and verify: 0 success, 1 camera or line error,\n"
                     "2 usage error, 3 bad file, 4 verify mismatch, 5 interrupted.\n")),
                 qPrintable(ToolUsage()));
    }
};

// Runs under a QCoreApplication, with no display needed.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
