#include "startup.h"

#include "cli/eepromcli.h"
#include "link/serialtransport.h"
#include "mainwindow.h"
#include "sim/simtransport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#ifndef H7Q8_VERSION
#define H7Q8_VERSION "unknown"
#endif

namespace h7q8 {

QString ToolUsage()
{
    return QStringLiteral(
        "Usage: h7q8tool [options]\n"
        "       h7q8tool backup|restore|verify FILE [options]   (see h7q8tool backup --help)\n"
        "H7Q8 camera adjustment and service tool.\n"
        "\n"
        "Options:\n"
        "  --port DEVICE   serial device of the camera (default: port 1, /dev/ttyS0)\n"
        "  --simulate      run against the built-in simulated camera\n"
        "  --fault LIST    with --simulate: faults of the simulated camera,\n"
        "                  comma-separated: error, lost, crc, drop, dsroff\n"
        "  --help          show this text\n"
        "  --version       show the version\n");
}

QString ToolVersion()
{
    return QStringLiteral(H7Q8_VERSION);
}

namespace {

// The options the tool knows; "-h" is kept beside "--help".
struct OptionSpec {
    const char *name;
    bool takesValue;
};
constexpr OptionSpec OPTIONS[] = {
    {"port", true}, {"simulate", false}, {"fault", true}, {"help", false}, {"version", false},
};

// The first argument that is no option of ours, in the user's own spelling,
// for the same message whichever way the parser found it wrong.
QString FirstUnknown(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("-h"))
            continue;
        bool known = false;
        for (const OptionSpec &o : OPTIONS) {
            const QString name = QStringLiteral("--") + QLatin1String(o.name);
            if (arg == name) {
                known = true;
                if (o.takesValue)
                    ++i; // its value
                break;
            }
            if (o.takesValue && arg.startsWith(name + QLatin1Char('='))) {
                known = true;
                break;
            }
        }
        if (!known)
            return arg;
    }
    return {};
}

// Whether one of `names` comes before argument `end`: an option after the
// first wrong one is not taken, so "--speed --help" is an error and
// "--help --speed" shows the help.
bool SeenBefore(const QStringList &arguments, std::initializer_list<const char *> names, qsizetype end)
{
    for (qsizetype i = 1; i < end && i < arguments.size(); ++i)
        for (const char *name : names)
            if (arguments[i] == QLatin1String(name))
                return true;
    return false;
}

} // namespace

ToolOptions ParseToolOptions(const QStringList &arguments)
{
    ToolOptions options;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption simulate(QStringLiteral("simulate"));
    const QCommandLineOption fault(QStringLiteral("fault"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({port, simulate, fault, help, version});

    const bool parsed = parser.parse(arguments);
    const QStringList ports = parser.values(port);
    const QStringList faults = parser.values(fault);
    options.simulate = parser.isSet(simulate);
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    options.device = ports.isEmpty() ? QString() : ports.last();
    options.faults = faults.isEmpty() ? QString() : faults.last();

    // "--" ends the options for the parser; this tool has no arguments after it.
    if (!parsed || !parser.positionalArguments().isEmpty() || arguments.contains(QStringLiteral("--"))) {
        const QString unknown = FirstUnknown(arguments);
        // Nothing unknown: the parser missed the value of the last option.
        options.error = unknown.isEmpty() ? QStringLiteral("%1 needs a value").arg(arguments.last())
                                          : QStringLiteral("unknown option: %1").arg(unknown);
        const qsizetype at = unknown.isEmpty() ? arguments.size() - 1 : arguments.indexOf(unknown, 1);
        options.help = SeenBefore(arguments, {"--help", "-h"}, at);
        options.version = SeenBefore(arguments, {"--version"}, at);
        return options;
    }
    // An empty device would open the default port behind the user's back.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        QString device;
        if (arg == QLatin1String("--port") && i + 1 < arguments.size())
            device = arguments[++i];
        else if (arg.startsWith(QLatin1String("--port=")))
            device = arg.mid(7);
        else
            continue;
        if (device.trimmed().isEmpty()) {
            options.device = device;
            options.error = QStringLiteral("--port needs a device");
            options.help = SeenBefore(arguments, {"--help", "-h"}, i);
            options.version = SeenBefore(arguments, {"--version"}, i);
            return options;
        }
    }
    if (!options.faults.isEmpty() && !options.simulate)
        options.error = QStringLiteral("--fault goes with --simulate");
    return options;
}

int RunTool(int &argc, char **argv)
{
    // backup / restore / verify run without a window, for scripts.
    if (argc > 1 && IsEepromCommand(QString::fromLocal8Bit(argv[1])))
        return RunEepromCommand(argc, argv);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ToolOptions options = ParseToolOptions(arguments);
    QTextStream out(stdout), err(stderr);
    if (options.help) {
        out << ToolUsage();
        return 0;
    }
    if (options.version) {
        out << "h7q8tool " << ToolVersion() << "\n";
        return 0;
    }
    if (!options.error.isEmpty()) {
        err << "h7q8tool: " << options.error << "\n" << ToolUsage();
        return 2;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("H7Q8"));
    Transport *transport = nullptr;
    QString device = options.device.isEmpty() ? PortDeviceName(1) : options.device;
    if (options.simulate) {
        auto *sim = new sim::SimTransport;
        QString why;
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
