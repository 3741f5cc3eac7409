#pragma once

#include <QString>
#include <QStringList>


namespace h7q8 {

struct ToolOptions {
    bool simulate = false;
    QString device;  // empty: port 1
    QString faults;  // simulated camera's faults, e.g. "error,lost"
    bool help = false;
    bool version = false;
    QString error;   // set when the command line was not understood
};

ToolOptions ParseToolOptions(const QStringList &arguments);
QString ToolUsage();
// The project version the tool was built as, e.g. "0.1.0".
QString ToolVersion();

// Parses the command line, opens the window on the chosen line and runs it.
// --help and command-line errors are answered before any display is needed.
int RunTool(int &argc, char **argv);

} // namespace h7q8
