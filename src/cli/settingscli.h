#pragma once
// `h7q8tool list|get|set|press|list-ports`: the camera's everyday settings by
// key from a script, without a display, as v4l2-ctl lists and sets a video
// device's controls.

#include "eepromclient.h"

#include <QString>
#include <QStringList>

#include "../settings/settings.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

class QTextStream;

namespace h7q8 {

class Transport;
class PortSource;

struct SettingsJob {
    QString command;   // "list", "get", "set", "press", "list-ports", "profile" or "diff"
    QStringList words; // keys, KEY=VALUE pairs, or the action and its number
    QString device;    // empty: port 1
    bool simulate = false;
    bool json = false;
    bool verify = true;
    bool force = false;   // profile save: replace an existing file
    bool dryRun = false;  // profile apply: show what would change, write nothing
    QString include;      // profile save: groups beyond the picture settings, "title,masks"
    EepromClient::Options client;
    bool help = false;
    QString error;     // set when the command line was not understood
};

bool IsSettingsCommand(const QString &word);
// Reads the words after the program name; arguments[1] is the command.
SettingsJob ParseSettingsJob(const QStringList &arguments);
QString SettingsUsage(const QString &command);

// Whether the job talks to a camera (a diff of two files does not).
bool NeedsCamera(const SettingsJob &job);
// Runs a job that needs a camera on an open line (list, get, set, press, profile, diff):
// results to `out`, diagnostics to `err`. Returns the exit code.
int RunSettingsJob(const SettingsJob &job, Transport &line, const QString &port, QTextStream &out,
                   QTextStream &err);
// list-ports: the serial devices `ports` knows, as the window's Port… chooser lists them.
int ListPorts(const SettingsJob &job, const PortSource &ports, QTextStream &out);

// "list", "profile apply": the command as results and messages name it.
QString CommandName(const SettingsJob &job);
// A failed command: "COMMAND failed: message" on `out`, or with --json an
// object with its `error` and `exit_code`. Returns `code`.
int Fail(const SettingsJob &job, const QString &port, int code, const QString &message, QTextStream &out);
// The fields every --json answer starts with: command, port, camera_id.
QJsonObject JsonHeader(const SettingsJob &job, const QString &port);
// A value as --json prints it: a number, true / false for a flag, text otherwise.
QJsonValue JsonValue(const settings::Setting &setting, const settings::Value &value);
// One setting as --json lists it: key, value, caption, control, page, kind, items or min / max.
QJsonObject JsonSetting(const settings::Setting &setting, const std::optional<settings::Value> &value);

// The whole command: parse, open the line (or the simulated camera), run. No display.
int RunSettingsCommand(int &argc, char **argv);

} // namespace h7q8
