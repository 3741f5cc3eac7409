#pragma once
// What one unit came to (one camera on one port, one operation), in the two
// forms a script reads: the --json object and the --log line. The field names
// are stable; README.md and the man page list them.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

#include <cstdint>

namespace h7q8 {

struct UnitResult {
    QString command;    // "backup", "restore" or "verify"
    QString port;       // the port as given
    QString stableName; // its /dev/serial/by-id name, empty when none is known
    int cameraId = 1;
    QString file;       // the file written or read
    QString sha256;     // of that file's bytes, empty when there were none
    int words = 0;      // words read, written or compared
    int differing = -1; // words that differ from the file; -1: not compared
    int firstAddress = -1; // the first that differs, with both values
    std::uint16_t firstCamera = 0;
    std::uint16_t firstFile = 0;
    QString keptFile;   // restore --keep-before: what the camera held before
    QString keptSha256;
    QDateTime started;  // UTC
    double seconds = 0;
    int exitCode = 0;
    QString message;    // the result line a person reads, without port or newline
};

// The exit code's word: "ok", "camera error", "usage error", "bad file", "mismatch", "interrupted".
QString ResultWord(int exitCode);

// One JSON object on one line, no newline.
QByteArray UnitResultJson(const UnitResult &result);

// --log FILE: one JSON line appended per unit, written through to the disk at
// once, so a crash loses no finished unit. Shared by every port's thread.
class UnitLog
{
public:
    bool open(const QString &path, QString &why);
    bool isOpen() const { return m_file.isOpen(); }
    // False, with the reason, when the line could not be written whole.
    bool append(const UnitResult &result, QString &why);

private:
    QMutex m_mutex;
    QFile m_file;
};

} // namespace h7q8
