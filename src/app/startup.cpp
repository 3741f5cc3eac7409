/*
 * Decides from the command line whether the tool runs a scripted command or opens its window.
 * RunTool first hands the EEPROM and settings command words to their own runners, untouched.
 * Otherwise ParseToolOptions reads --port, --simulate, --fault, --help and --version into
 * ToolOptions, and RunTool answers errors, help and version on the terminal before any
 * QApplication exists. Only then does it pick the line, either the simulated camera with its
 * parsed faults or a serial transport, and run the TFH7Q3 window on it until the application ends.
 */
#include "startup.h"

#include "cli/eepromcli.h"
#include "cli/settingscli.h"
#include "link/serialtransport.h"
#include "mainwindow.h"
#include "sim/simtransport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>

#ifndef H7Q8_VERSION
// Used when the build does not define H7Q8_VERSION; ToolVersion then returns "unknown".
#define H7Q8_VERSION "unknown"
#endif

namespace h7q8 {

QString ToolUsage()
{
    return QStringLiteral(
        "Usage: h7q8tool [options]\n"
        "       h7q8tool backup|restore|verify FILE [options]   (see h7q8tool backup --help)\n"
        "       h7q8tool list|get|set|press|list-ports ...        (see h7q8tool set --help)\n"
        "H7Q8 camera adjustment and service tool.\n"
        "\n"
        "Options:\n"
        "  --port DEVICE   serial device of the camera (default: port 1, /dev/ttyS0)\n"
        "  --simulate      run against the built-in simulated camera\n"
        "  --fault LIST    with --simulate: faults of the simulated camera,\n"
        "                  comma-separated: error, lost, crc, drop, dsroff\n"
        "  --help          show this text\n"
        "  --version       show the version\n"
        "\n"
        "Exit codes of backup, restore and verify: 0 success, 1 camera or line error,\n"
        "2 usage error, 3 bad file, 4 verify mismatch, 5 interrupted.\n");
}

QString ToolVersion()
{
    return QStringLiteral(H7Q8_VERSION);
}

namespace {

// An unknown option as the user spelt it ("-speed", "--speed=3"), not as the
// parser names it.
QString Spelling(const QStringList &arguments, const QString &name)
{
    // Index 0 is the program name and is skipped. For the name "speed", "--speed=3" loses two
    // dashes to give "speed=3", and its part before '=' is "speed", so that argument is returned
    // whole. When nothing matches, the name is shown with two dashes.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        const qsizetype dashes = arg.startsWith(QLatin1String("--")) ? 2 : arg.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (dashes && arg.mid(dashes).section(QLatin1Char('='), 0, 0) == name)
            return arg;
    }
    return QStringLiteral("--") + name;
}

} // namespace

ToolOptions ParseToolOptions(const QStringList &arguments)
{
    ToolOptions options;
    QCommandLineParser parser;
    // "-port" is "--port", and "-h" is the short --help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption simulate(QStringLiteral("simulate"));
    const QCommandLineOption fault(QStringLiteral("fault"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({port, simulate, fault, help, version});

    // A failed parse still leaves the values of the options it did read, so they are all taken
    // first and the checks below decide, in a fixed order, what is reported.
    const bool parsed = parser.parse(arguments);
    const QStringList ports = parser.values(port);
    const QStringList faults = parser.values(fault);
    options.simulate = parser.isSet(simulate);
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    // When --port is repeated, the last value wins: "--port a --port b" gives "b". The emptiness
    // check below still looks at every value.
    options.device = ports.isEmpty() ? QString() : ports.last();
    options.faults = faults.isEmpty() ? QString() : faults.last();

    // Any error wins over --help and --version: the usage text comes with it.
    if (!parser.unknownOptionNames().isEmpty()) {
        options.error = QStringLiteral("unknown option: %1")
                            .arg(Spelling(arguments, parser.unknownOptionNames().constFirst()));
    } else if (!parsed) {
        // Only the last argument can miss its value; anything else ("--simulate=1")
        // is said in the parser's words.
        const QString last = arguments.last();
        // Both spellings are listed because single-dash words are parsed as long options.
        const QStringList takingValues{QStringLiteral("--port"), QStringLiteral("-port"), QStringLiteral("--fault"),
                                       QStringLiteral("-fault")};
        options.error = takingValues.contains(last) ? QStringLiteral("%1 needs a value").arg(last)
                                                    : parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        // A bare word is reported as an unknown option; the command words never reach here,
        // because RunTool dispatches them before parsing.
        options.error = QStringLiteral("unknown option: %1").arg(parser.positionalArguments().constFirst());
    } else if (const auto empty = std::find_if(ports.begin(), ports.end(),
                                               [](const QString &d) { return d.trimmed().isEmpty(); });
               empty != ports.end()) {
        // An empty device would open the default port behind the user's back.
        options.device = *empty;
        options.error = QStringLiteral("--port needs a device");
    } else if (!options.faults.isEmpty() && !options.simulate) {
        // --fault alone is an error rather than being ignored, since faults are only read in the
        // simulated branch of RunTool.
        options.error = QStringLiteral("--fault goes with --simulate");
    }
    return options;
}

// argc is taken by reference because QApplication and the command runners take it that way; the
// command words are checked on argv[1] before any Qt application exists.
int RunTool(int &argc, char **argv)
{
    // backup / restore / verify run without a window, for scripts.
    if (argc > 1 && IsEepromCommand(QString::fromLocal8Bit(argv[1])))
        return RunEepromCommand(argc, argv);
    // list / get / set / press / list-ports: the everyday settings by key.
    if (argc > 1 && IsSettingsCommand(QString::fromLocal8Bit(argv[1])))
        return RunSettingsCommand(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ToolOptions options = ParseToolOptions(arguments);
    QTextStream out(stdout), err(stderr);
    if (!options.error.isEmpty()) {
        // Exit code 2 is the usage error listed in ToolUsage; the usage text follows the message
        // on standard error.
        err << "h7q8tool: " << options.error << "\n" << ToolUsage();
        return 2;
    }
    if (options.help) {
        out << ToolUsage();
        return 0;
    }
    if (options.version) {
        out << "h7q8tool " << ToolVersion() << "\n";
        return 0;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("H7Q8"));
    app.setApplicationVersion(ToolVersion()); // a saved settings profile records it
    Transport *transport = nullptr;
    // With no --port the device is port 1 as PortDeviceName names it; --simulate replaces this
    // label below.
    QString device = options.device.isEmpty() ? PortDeviceName(1) : options.device;
    if (options.simulate) {
        auto *sim = new sim::SimTransport;
        QString why;
        // An unusable fault list ends the run with exit 2 before the window is made, so the
        // transport is deleted here.
        if (!sim::ParseFaults(options.faults, sim->model().faults, &why)) {
            err << "h7q8tool: " << why << "\n";
            delete sim;
            return 2;
        }
        transport = sim;
        device = QStringLiteral("simulated camera");
    } else {
        transport = new SerialTransport;
    }
    TFH7Q3 window(transport, device);
    window.show();
    return app.exec();
}

} // namespace h7q8
