#pragma once
// `h7q8tool backup|restore|verify FILE`: the camera's EEPROM to a camera data
// file and back from a script, without a display.

#include "eepromclient.h"
#include "service/camerafile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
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
};

struct EepromJob {
    QString command; // "backup", "restore" or "verify"
    QString file;
    QString device;  // empty: port 1
    bool simulate = false;
    bool force = false;
    bool verify = true;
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

// Runs a parsed job on an open line; progress goes to `err`, the one-line result to `out`.
int RunEepromJob(const EepromJob &job, Transport &line, QTextStream &out, QTextStream &err);

// The whole command: parse, open the line (or the simulated camera), run. No display.
int RunEepromCommand(int &argc, char **argv);

} // namespace h7q8
