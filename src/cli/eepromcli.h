#pragma once
// `h7q8tool backup|restore|verify FILE`: the camera's EEPROM to a camera data
// file and back from a script, without a display. Several ports and the
// station (--wait) are in station.h.

#include "eepromclient.h"
#include "service/camerafile.h"
#include "unitrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class QTextStream;

namespace h7q8 {

class Transport;

// What a script reads from the exit code.
enum EepromExit : int {
    ExitOk = 0,
    ExitCamera = 1,   // the camera or the line failed
    ExitUsage = 2,    // the command line was not understood, or asked for a refused thing
    ExitBadFile = 3,  // the file cannot be read or is not a camera data file
    ExitMismatch = 4, // verify found the camera different from the file
    ExitInterrupted = 5, // stopped by Ctrl+C (SIGINT) or SIGTERM before it was done
};

struct EepromJob {
    QString command; // "backup", "restore" or "verify"
    QString file;    // backup: a pattern, {port}, {serial} and {time} filled in per unit
    QString device;  // the first port; empty: port 1
    QStringList ports; // every port given (--port repeated or a comma list), in order
    bool simulate = false;
    bool force = false;
    bool verify = true;
    bool wait = false;  // station: serve camera after camera on each port until interrupted
    bool json = false;  // the result as JSON, one object per unit
    QString log;        // --log FILE: JSON lines appended, one per unit
    QString keepBefore; // restore: back up what the camera held into this directory first
    EepromClient::Options client;
    bool help = false;
    QString error;   // set when the command line was not understood
};

bool IsEepromCommand(const QString &word);
// Reads the words after the program name; arguments[1] is the command.
EepromJob ParseEepromJob(const QStringList &arguments);
QString EepromUsage();

// One word record of a file that passed the strict check: the 15 bytes of its line.
using DataRecord = camerafile::Record;

// The strict check a script's file must pass before anything is sent: every
// line 30 hexadecimal digits and CR LF, word records (0x21 0x0C) with
// addresses below 0x400, the reset record last and nothing after it.
// Returns the word records, or an empty list and the reason in `error`; the
// reset record goes to `end`, sent as it stands like every other line.
std::vector<DataRecord> StrictDataRecords(const QByteArray &file, QString &error, DataRecord *end = nullptr);

// Where an operation's progress goes: a phase ("backup", "restore verify")
// begins with its number of words, steps on, and may break off.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void begin(const QString &phase, int total) = 0;
    virtual void step(int done) = 0;
    virtual void broken() = 0;
};

// Runs the job's operation on one camera. `port` names it in the result and
// in a kept file's name; `file` is this unit's file (a backup's pattern
// filled in). Between words it stops once `stop` is set (exit code 5): a
// backup then writes no file.
UnitResult RunEepromUnit(const EepromJob &job, EepromClient &client, const QString &port, const QString &file,
                         ProgressSink &progress, const std::atomic<bool> *stop = nullptr);

// A backup's file name for one unit: {port} the port's last path component,
// {serial} the adapter's serial number, {time} the unit's start (UTC,
// yyyyMMdd-HHmmss). Empty, with the reason in `error`, when {serial} is asked
// for and not known.
QString ExpandFilePattern(const QString &pattern, const QString &port, const QString &serial,
                          const QDateTime &time, QString &error);

// Runs a parsed job on an open line; progress goes to `err`, the one-line
// result (or the JSON object) to `out`, and the unit to `log` when given.
int RunEepromJob(const EepromJob &job, Transport &line, QTextStream &out, QTextStream &err,
                 const std::atomic<bool> *stop = nullptr, UnitLog *log = nullptr);

// The whole command: parse, open the line (or the simulated camera), run. No display.
int RunEepromCommand(int &argc, char **argv);

} // namespace h7q8
