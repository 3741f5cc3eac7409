/*
 * Runs backup, restore and verify of the camera's EEPROM words for scripts, without a window.
 * RunEepromCommand parses the arguments into an EepromJob and opens the log. It then either passes
 * several ports or --wait to RunStation, or opens one transport and calls RunEepromJob, which
 * names the file, builds an EepromClient and runs one unit through RunEepromUnit. Backup, Restore
 * and Verify read and write one word at a time, report to a ProgressSink and check the shared stop
 * flag between words. Each fills a UnitResult whose exit code and message are printed as text or
 * JSON and may be appended to the log.
 */
#include "eepromcli.h"

#include "lineoptions.h"

#include "station.h"

#include "../link/portinfo.h"
#include "../link/protocol.h"
#include "../link/serialtransport.h"
#include "../link/transport.h"
#include "sim/simtransport.h"
#include "ui/wholefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace h7q8 {

namespace {

// Addresses run from 0 to EEPROM_WORDS - 1; StrictDataRecords refuses any file address at or
// beyond it.
constexpr int EEPROM_WORDS = camerafile::WORDS;

const QStringList COMMANDS{QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("verify")};

// Uppercase hex padded to three digits, e.g. 42 becomes "0x02A"; longer values are not cut.
QString Hex3(int address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

QString Sha256(const QByteArray &bytes)
{
    // The digest is given as lowercase hex, as toHex produces it.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool Stopped(const std::atomic<bool> *stop)
{
    // A null flag never stops, so callers may pass no flag at all.
    return stop && stop->load();
}

// Progress on standard error: percentage, words done, time left, redrawn in place.
class TerminalProgress : public ProgressSink
{
public:
    explicit TerminalProgress(QTextStream &err) : m_err(err) {}
    void begin(const QString &phase, int total) override
    {
        m_what = phase;
        m_total = total;
        m_lastPercent = -1;
        m_clock.start();
    }
    void step(int done) override
    {
        // A zero total counts as done. The line is redrawn only when the whole percentage changes
        // or at the end: with 1024 words, done 10 gives 0% and done 11 gives 1%, so there are at
        // most about a hundred redraws.
        const int percent = m_total ? done * 100 / m_total : 100;
        if (percent == m_lastPercent && done != m_total)
            return;
        m_lastPercent = percent;
        const qint64 elapsed = m_clock.elapsed();
        // Time left scales the elapsed time by the words still to go, in whole seconds: 2000 ms
        // after 256 of 1024 words gives 2000 × 768 / 256 / 1000 = 6 s.
        const qint64 left = done ? elapsed * (m_total - done) / done / 1000 : 0;
        // The leading carriage return writes over the previous progress line instead of adding a
        // new one.
        m_err << QStringLiteral("\r%1: %2% (%3/%4 words), %5 s left ")
                     .arg(m_what)
                     .arg(percent, 3)
                     .arg(done)
                     .arg(m_total)
                     .arg(left);
        // Only the last step ends the line, so later output starts on a fresh one.
        if (done == m_total)
            m_err << "\n";
        m_err.flush();
    }
    void broken() override
    {
        // Ends the partial progress line, so that whatever is printed next starts on its own line.
        m_err << "\n";
        m_err.flush();
    }

private:
    QTextStream &m_err;
    QString m_what;
    int m_total = 0;
    int m_lastPercent = -1;
    QElapsedTimer m_clock;
};

enum class Read { Done, Failed, Stopped };

// Reads the addresses in the given order into words, which gets only the words actually read, so
// its size is the count done when the loop stops. The stop flag is checked before each read and
// again after a failed one, so a read cut short by the interrupt reports Stopped rather than
// Failed. Any other failure names the address, e.g. "reading the word at 0x02A: …". Every return
// but Done ends the progress line.
Read ReadWords(EepromClient &client, const std::vector<int> &addresses, std::map<int, std::uint16_t> &words,
               ProgressSink &progress, const QString &what, QString &error, const std::atomic<bool> *stop)
{
    progress.begin(what, int(addresses.size()));
    int done = 0;
    for (int address : addresses) {
        if (Stopped(stop)) {
            progress.broken();
            return Read::Stopped;
        }
        QString why;
        const auto word = client.readWord(address, why);
        if (!word && Stopped(stop)) {
            progress.broken();
            return Read::Stopped;
        }
        if (!word) {
            progress.broken();
            error = QStringLiteral("reading the word at %1: %2").arg(Hex3(address), why);
            return Read::Failed;
        }
        words[address] = *word;
        progress.step(++done);
    }
    return Read::Done;
}

// The file's last word for each address, in address order.
std::map<int, std::uint16_t> FileWords(const std::vector<DataRecord> &records)
{
    std::map<int, std::uint16_t> words;
    for (const DataRecord &r : records)
        words[r.address()] = r.word();
    return words;
}

// Compares the camera with the file's words; the first difference goes into the result.
int Compare(EepromClient &client, const std::map<int, std::uint16_t> &expected, UnitResult &result,
            ProgressSink &progress, const QString &what, const std::atomic<bool> *stop)
{
    // Only the file's addresses are read, in ascending order, so a file of 10 distinct addresses
    // compares 10 words, not the whole EEPROM.
    std::vector<int> addresses;
    for (const auto &[address, word] : expected)
        addresses.push_back(address);
    std::map<int, std::uint16_t> camera;
    QString error;
    // Returns an exit code: ExitCamera on a read error, ExitInterrupted with the count of words
    // read so far, ExitMismatch when any word differs, otherwise ExitOk.
    switch (ReadWords(client, addresses, camera, progress, what, error, stop)) {
    case Read::Failed:
        result.message = QStringLiteral("%1 failed: %2").arg(what, error);
        return ExitCamera;
    case Read::Stopped:
        result.message = QStringLiteral("%1 interrupted: %2 of %3 words compared")
                             .arg(what)
                             .arg(camera.size())
                             .arg(expected.size());
        return ExitInterrupted;
    case Read::Done:
        break;
    }
    int mismatches = 0;
    int first = -1;
    // The post-increment makes the test true only for the first difference, which is the lowest
    // differing address because the map is ordered; every difference is still counted.
    for (const auto &[address, word] : expected)
        if (camera[address] != word && mismatches++ == 0)
            first = address;
    result.differing = mismatches;
    if (mismatches) {
        result.firstAddress = first;
        // Every address was read, so camera[first] finds a word and adds no entry.
        result.firstCamera = camera[first];
        result.firstFile = expected.at(first);
        result.message = QStringLiteral("%1: %2 of %3 words differ; first at %4: camera %5, file %6")
                             .arg(what)
                             .arg(mismatches)
                             .arg(expected.size())
                             .arg(Hex3(first), HexWordText(camera[first]), HexWordText(expected.at(first)));
        return ExitMismatch;
    }
    return ExitOk;
}

// The whole EEPROM read into a camera data file's bytes.
Read ReadWholeEeprom(EepromClient &client, QByteArray &file, ProgressSink &progress, const QString &what,
                     QString &error, int &done, const std::atomic<bool> *stop)
{
    // Reads every address from 0 up. done is set even when the read stops short, so the caller can
    // say how many words came. The file bytes are formatted only after all words are in, into an
    // array that starts zeroed.
    std::vector<int> addresses(EEPROM_WORDS);
    for (int a = 0; a < EEPROM_WORDS; ++a)
        addresses[std::size_t(a)] = a;
    std::map<int, std::uint16_t> read;
    const Read how = ReadWords(client, addresses, read, progress, what, error, stop);
    done = int(read.size());
    if (how != Read::Done)
        return how;
    camerafile::Words words{};
    for (const auto &[address, word] : read)
        words[std::size_t(address)] = word;
    file = camerafile::FormatCameraFile(words);
    return Read::Done;
}

int Backup(const EepromJob &job, EepromClient &client, UnitResult &r, ProgressSink &progress,
           const std::atomic<bool> *stop)
{
    // The refusal happens before anything is read from the camera, so an existing file is never
    // touched without --force; it counts as a usage error.
    if (QFileInfo::exists(r.file) && !job.force) {
        r.message = QStringLiteral("backup refused: %1 exists (give --force to replace it)").arg(r.file);
        return ExitUsage;
    }
    QByteArray bytes;
    QString error;
    int done = 0;
    const Read how = ReadWholeEeprom(client, bytes, progress, QStringLiteral("backup"), error, done, stop);
    r.words = done;
    // The file is written only after the whole EEPROM is read, so a failed or interrupted backup
    // leaves it as it was, and r.words then holds the partial count.
    switch (how) {
    case Read::Failed:
        r.message = QStringLiteral("backup failed: %1; %2 left as it was").arg(error, r.file);
        return ExitCamera;
    case Read::Stopped:
        r.message = QStringLiteral("backup interrupted: %1 of %2 words read; %3 left as it was")
                        .arg(done)
                        .arg(EEPROM_WORDS)
                        .arg(r.file);
        return ExitInterrupted;
    case Read::Done:
        break;
    }
    r.words = EEPROM_WORDS;
    QString why;
    if (!WriteWholeFile(r.file, bytes, &why)) {
        r.message = QStringLiteral("backup failed: cannot write %1: %2").arg(r.file, why);
        return ExitBadFile;
    }
    // The hash is of the bytes just written and is kept in the result.
    r.sha256 = Sha256(bytes);
    r.message = QStringLiteral("backup: %1 words read, %2 written").arg(EEPROM_WORDS).arg(r.file);
    return ExitOk;
}

bool LoadRecords(const QString &path, std::vector<DataRecord> &records, DataRecord &end, UnitResult &r,
                 const QString &what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("%1 refused: cannot read %2: %3").arg(what, path, file.errorString());
        return false;
    }
    // A camera data file is at most 1024 lines of 32 bytes; anything much larger is not one,
    // and is not read into memory.
    constexpr qint64 MOST = 1025 * 32;
    // MOST is 1025 × 32 = 32800 bytes, one line above the largest file. A larger file is refused
    // by its size before any of it is read.
    if (file.size() > MOST) {
        r.message = QStringLiteral("%1 refused: %2 is not a camera data file: it is %3 bytes long; nothing sent")
                        .arg(what, path, QString::number(file.size()));
        return false;
    }
    // Reading at most MOST + 1 bytes bounds the memory even if the file changed after the size
    // check. r.sha256 is set even when the records are then refused.
    const QByteArray bytes = file.read(MOST + 1);
    r.sha256 = Sha256(bytes);
    QString error;
    records = StrictDataRecords(bytes, error, &end);
    // An empty list is how StrictDataRecords reports any fault; error then holds its reason.
    if (records.empty()) {
        r.message = QStringLiteral("%1 refused: %2 is not a camera data file: %3; nothing sent").arg(what, path, error);
        return false;
    }
    return true;
}

// restore --keep-before: a name in the directory that no earlier unit took.
QString KeptFileName(const QString &directory, const QString &port, const QDateTime &time)
{
    // The name is built from the port's last path component and the unit's UTC start, e.g.
    // /dev/ttyUSB0 gives ttyUSB0-yyyyMMdd-HHmmss.dat in the directory. If that name exists, -2, -3
    // and so on are tried until one is free.
    const QString base = QDir(directory).filePath(QStringLiteral("%1-%2").arg(
        QFileInfo(port).fileName(), time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QString name = base + QStringLiteral(".dat");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1-%2.dat").arg(base, QString::number(n));
    return name;
}

int Restore(const EepromJob &job, EepromClient &client, const QString &port, UnitResult &r,
            ProgressSink &progress, const std::atomic<bool> *stop)
{
    std::vector<DataRecord> records;
    DataRecord end;
    if (!LoadRecords(r.file, records, end, r, QStringLiteral("restore")))
        return ExitBadFile;
    // The copy of the camera's contents is read and written to disk before the first record is
    // sent, so any failure here returns with the camera unchanged.
    if (!job.keepBefore.isEmpty()) {
        // What the camera held, kept whole before the first word is written.
        QByteArray held;
        QString error;
        int done = 0;
        switch (ReadWholeEeprom(client, held, progress, QStringLiteral("keep-before"), error, done, stop)) {
        case Read::Failed:
            r.message = QStringLiteral("restore failed: backing up what the camera held: %1; nothing written")
                            .arg(error);
            return ExitCamera;
        case Read::Stopped:
            r.message = QStringLiteral("restore interrupted while backing up what the camera held; nothing written");
            return ExitInterrupted;
        case Read::Done:
            break;
        }
        // r.started is the unit's start, so the kept name and the result's start time agree.
        const QString kept = KeptFileName(job.keepBefore, port, r.started);
        QString why;
        if (!WriteWholeFile(kept, held, &why)) {
            r.message = QStringLiteral("restore failed: cannot write %1: %2; nothing written").arg(kept, why);
            return ExitBadFile;
        }
        r.keptFile = kept;
        r.keptSha256 = Sha256(held);
    }
    // Every later message, failure or success, ends with where the old contents went.
    const QString kept = r.keptFile.isEmpty() ? QString() : QStringLiteral("; what it held is in %1").arg(r.keptFile);
    progress.begin(QStringLiteral("restore"), int(records.size()));
    int done = 0;
    // Shared by the stop found before a send and the stop found after a failed send; r.words holds
    // the records sent so far.
    auto interrupted = [&] {
        progress.broken();
        r.words = done;
        r.message = QStringLiteral("restore interrupted: %1 of %2 words written, the camera holds part of the file%3")
                        .arg(done)
                        .arg(records.size())
                        .arg(kept);
        return ExitInterrupted;
    };
    for (const DataRecord &record : records) {
        if (Stopped(stop))
            return interrupted();
        QString why;
        const bool sent = client.sendRecord(record.bytes, why);
        // A failed send is treated as an interrupt when the stop flag is set, otherwise as a
        // camera error naming the word's address.
        if (!sent && Stopped(stop))
            return interrupted();
        if (!sent) {
            progress.broken();
            r.words = done;
            r.message = QStringLiteral("restore failed: writing the word at %1: %2%3")
                            .arg(Hex3(record.address()), why, kept);
            return ExitCamera;
        }
        progress.step(++done);
    }
    r.words = done;
    QString why;
    // The reset record from the end of the file is sent only after all word records went through,
    // and verify then reads back after the reset.
    if (!client.sendReset(end.bytes, why)) {
        r.message = QStringLiteral("restore failed: %1 words written, resetting the camera: %2%3")
                        .arg(records.size())
                        .arg(why, kept);
        return ExitCamera;
    }
    if (!job.verify) {
        r.message = QStringLiteral("restore: %1 words written, camera reset, not verified%2").arg(records.size()).arg(kept);
        return ExitOk;
    }
    // Compare writes its own message on failure, so only the kept-file note is added; on success
    // the message is replaced.
    const int verdict = Compare(client, FileWords(records), r, progress, QStringLiteral("restore verify"), stop);
    if (verdict == ExitOk)
        r.message = QStringLiteral("restore: %1 words written, camera reset, verified%2").arg(records.size()).arg(kept);
    else
        r.message += kept;
    return verdict;
}

int Verify(EepromClient &client, UnitResult &r, ProgressSink &progress, const std::atomic<bool> *stop)
{
    std::vector<DataRecord> records;
    DataRecord end;
    if (!LoadRecords(r.file, records, end, r, QStringLiteral("verify")))
        return ExitBadFile;
    const auto expected = FileWords(records);
    // r.words counts distinct addresses, not lines, because FileWords keeps one word per address.
    r.words = int(expected.size());
    const int verdict = Compare(client, expected, r, progress, QStringLiteral("verify"), stop);
    if (verdict == ExitOk)
        r.message = QStringLiteral("verify: %1 words equal to %2").arg(expected.size()).arg(r.file);
    return verdict;
}

} // namespace

bool IsEepromCommand(const QString &word)
{
    // The match is exact and case-sensitive against backup, restore and verify.
    return COMMANDS.contains(word);
}

QString EepromUsage()
{
    return QStringLiteral(
        "Usage: h7q8tool backup|restore|verify FILE [options]\n"
        "  backup FILE    read the camera's 1024 EEPROM words into a camera data file\n"
        "  restore FILE   write a camera data file into the camera, reset it, read it back\n"
        "  verify FILE    compare the camera with a camera data file, writing nothing\n"
        "\n"
        "Options:\n"
        "  --port DEVICE  serial device of the camera (default: port 1, /dev/ttyS0);\n"
        "                 repeat it or give a comma list to serve several cameras at once\n"
        "  --simulate     use the built-in simulated camera\n"
        "  --id N         camera id put into every command (0 to 255, default 1)\n"
        "  --timeout MS   wait this long for each reply (default 1000)\n"
        "  --retries N    send a command this many times more when no reply comes (default 3)\n"
        "  --force        backup: replace an existing file\n"
        "  --no-verify    restore: do not read the camera back\n"
        "  --keep-before DIR  restore: first back up what the camera holds into DIR\n"
        "  --wait         station: on each port wait for a camera, serve it, wait for it\n"
        "                 to go, serve the next, until Ctrl+C\n"
        "  --json         print the result as JSON, one object per line and camera\n"
        "  --log FILE     append one JSON line per camera served to FILE\n"
        "\n"
        "backup's FILE may name {port} (the device's last name), {serial} (the USB\n"
        "adapter's serial number) and {time} (UTC start, yyyyMMdd-HHmmss); with several\n"
        "ports it must name {port} or {serial}, so no two cameras share a file.\n"
        "With several ports or --wait, progress is one line per port at each tenth on\n"
        "standard error and the result one line per camera, \"PORT: result\", on standard\n"
        "output; the exit code is the highest of them.\n"
        "\n"
        "Examples:\n"
        "  h7q8tool backup cam-{port}.dat --port /dev/ttyUSB0,/dev/ttyUSB1,/dev/ttyUSB2\n"
        "  h7q8tool verify good.dat --port /dev/ttyUSB0 --json\n"
        "  h7q8tool restore good.dat --port /dev/serial/by-id/A --port /dev/serial/by-id/B \\\n"
        "      --wait --keep-before before/ --log station.jsonl\n"
        "\n"
        "Exit codes: 0 success, 1 camera or line error, 2 usage error, 3 bad file,\n"
        "4 verify mismatch, 5 interrupted.\n");
}

EepromJob ParseEepromJob(const QStringList &arguments)
{
    EepromJob job;
    QCommandLineParser parser;
    const LineOptions line;
    line.addTo(parser);
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"));
    const QCommandLineOption wait(QStringLiteral("wait"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("file"));
    const QCommandLineOption keepBefore(QStringLiteral("keep-before"), QString(), QStringLiteral("dir"));
    parser.addOptions({force, noVerify, wait, log, keepBefore});
    const QCommandLineOption &port = line.port, &simulate = line.simulate, &json = line.json, &help = line.help;
    // A parse error returns before help is looked at, so "--help --bogus" reports the error.
    if (!parser.parse(arguments)) {
        job.error = parser.errorText();
        return job;
    }
    if (parser.isSet(help)) {
        job.help = true;
        return job;
    }
    const QStringList words = parser.positionalArguments();
    // There must be exactly two positional words, the command first: "backup a.dat" passes, while
    // "backup" alone or with two files does not.
    if (words.size() != 2 || !IsEepromCommand(words[0])) {
        job.error = QStringLiteral("give one command and one file");
        return job;
    }
    job.command = words[0];
    job.file = words[1];
    job.simulate = parser.isSet(simulate);
    job.force = parser.isSet(force);
    job.verify = !parser.isSet(noVerify);
    job.wait = parser.isSet(wait);
    job.json = parser.isSet(json);
    job.log = parser.value(log);
    job.keepBefore = parser.value(keepBefore);
    // Ports may be repeated or comma-separated: "--port a,b --port c" gives a, b, c. An empty
    // piece, as in "a,,b", or a repeated device sets an error, but the loop goes on.
    for (const QString &value : parser.values(port)) {
        for (const QString &piece : value.split(QLatin1Char(','))) {
            const QString device = piece.trimmed();
            if (device.isEmpty())
                job.error = QStringLiteral("--port needs a device");
            else if (job.ports.contains(device))
                job.error = QStringLiteral("%1 is given twice").arg(device);
            else
                job.ports << device;
        }
    }
    // value(0) gives an empty string when no port was given, and PortLabel then falls back to port
    // 1.
    job.device = job.ports.value(0);
    line.readClient(parser, job.client, job.error);
    // Each check below overwrites job.error, so when several fail only the last one's message is
    // shown; an empty file name is therefore reported over all the others.
    if (job.simulate && !job.ports.isEmpty())
        job.error = QStringLiteral("--port and --simulate exclude each other");
    if (job.simulate && job.wait)
        job.error = QStringLiteral("--wait needs real ports: the simulated camera never comes or goes");
    if (parser.isSet(log) && job.log.isEmpty())
        job.error = QStringLiteral("--log needs a file");
    if (parser.isSet(keepBefore)) {
        if (job.command != QLatin1String("restore"))
            job.error = QStringLiteral("--keep-before goes with restore");
        else if (!QFileInfo(job.keepBefore).isDir())
            job.error = QStringLiteral("--keep-before needs an existing directory: %1").arg(job.keepBefore);
    }
    // With several ports every camera needs its own file, and only {port} or {serial} can give
    // that.
    if (job.command == QLatin1String("backup") && job.ports.size() > 1
        && !job.file.contains(QLatin1String("{port}")) && !job.file.contains(QLatin1String("{serial}")))
        job.error = QStringLiteral("with several ports the file name must hold {port} or {serial}, "
                                   "so that no two cameras are written to one file");
    if (job.file.isEmpty())
        job.error = QStringLiteral("the file name is empty");
    return job;
}

QString ExpandFilePattern(const QString &pattern, const QString &port, const QString &serial,
                          const QDateTime &time, QString &error)
{
    // {serial} is needed only when the pattern names it. An empty return with error set means the
    // name could not be made.
    QString name = pattern;
    if (name.contains(QLatin1String("{serial}"))) {
        if (serial.isEmpty()) {
            error = QStringLiteral("no serial number is known for the adapter of %1; name the file by {port}").arg(port);
            return {};
        }
        name.replace(QLatin1String("{serial}"), serial);
    }
    // {port} becomes the device's last path component, e.g. /dev/ttyUSB0 gives ttyUSB0; {time}
    // becomes the UTC time in yyyyMMdd-HHmmss.
    name.replace(QLatin1String("{port}"), QFileInfo(port).fileName());
    name.replace(QLatin1String("{time}"), time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    return name;
}

UnitResult RunEepromUnit(const EepromJob &job, EepromClient &client, const QString &port, const QString &file,
                         ProgressSink &progress, const std::atomic<bool> *stop)
{
    UnitResult r;
    r.command = job.command;
    r.port = port;
    r.cameraId = job.client.cameraId;
    r.file = file;
    r.started = QDateTime::currentDateTimeUtc();
    QElapsedTimer clock;
    clock.start();
    // ExitUsage stays when the command is none of the three.
    r.exitCode = ExitUsage;
    if (job.command == QLatin1String("backup"))
        r.exitCode = Backup(job, client, r, progress, stop);
    else if (job.command == QLatin1String("restore"))
        r.exitCode = Restore(job, client, port, r, progress, stop);
    else if (job.command == QLatin1String("verify"))
        r.exitCode = Verify(client, r, progress, stop);
    // seconds covers the whole unit, with its reads, writes and verify, from the same start as
    // r.started.
    r.seconds = clock.elapsed() / 1000.0;
    return r;
}

std::vector<DataRecord> StrictDataRecords(const QByteArray &file, QString &error, DataRecord *end)
{
    constexpr int LINE = 32;
    // Every 32-byte line must be a word record ending in CR LF, and the reset record must be the
    // last line; it goes into *end and not into the list. Any fault clears the list and sets
    // error, so an empty result comes with a reason. A 96-byte file of two word lines and the
    // reset record yields two records.
    if (file.isEmpty()) {
        error = QStringLiteral("the file is empty");
        return {};
    }
    if (file.size() % LINE != 0) {
        error = QStringLiteral("its size (%1 bytes) is not a whole number of 32-byte lines").arg(file.size());
        return {};
    }
    std::vector<DataRecord> records;
    // The lines as every reader of the file takes them; the rules below are the stricter ones of a script.
    qsizetype pos = 0;
    QByteArrayView text;
    bool terminated = false;
    // n counts lines from 0, and the messages number them from 1.
    for (int n = 0; camerafile::NextLine(file, pos, text, terminated); ++n) {
        auto fail = [&](const QString &why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            records.clear();
            return records;
        };
        const camerafile::ParsedLine parsed = camerafile::ParseLine(text, terminated);
        // Lines the shared parser rejects are reported in its own words.
        if (parsed.status != camerafile::LineStatus::Record) {
            error = camerafile::LineErrorText(n + 1, parsed);
            records.clear();
            return records;
        }
        if (!terminated)
            return fail(QStringLiteral("does not end in CR LF after 30 characters"));
        const DataRecord &record = parsed.record;
        // The line is the last one when the position has reached the file's end.
        const bool last = pos == file.size();
        if (record.isEnd()) {
            if (!last)
                return fail(QStringLiteral("the reset record is not the last line"));
            if (end)
                *end = record;
            break;
        }
        if (last)
            return fail(QStringLiteral("the file does not end with the reset record"));
        if (!record.isWord())
            return fail(QStringLiteral("not an EEPROM word record"));
        if (record.address() >= EEPROM_WORDS)
            return fail(QStringLiteral("address %1 is beyond the EEPROM").arg(Hex3(record.address())));
        records.push_back(record);
    }
    // A file holding only the reset record gets here with no records and no error.
    if (records.empty() && error.isEmpty())
        error = QStringLiteral("it holds no word record");
    return records;
}


namespace {

// The name shown and used as the port: the simulated camera's label, the first given device, or
// port 1's device when none was given.
QString PortLabel(const EepromJob &job)
{
    if (job.simulate)
        return QStringLiteral("simulated camera");
    return job.device.isEmpty() ? PortDeviceName(1) : job.device;
}

void Emit(const EepromJob &job, const UnitResult &result, QTextStream &out, QTextStream &err, UnitLog *log)
{
    if (job.json)
        out << UnitResultJson(result) << "\n";
    else
        out << result.message << "\n";
    QString why;
    // A log that cannot be written is reported on standard error but does not change the exit
    // code.
    if (log && !log->append(result, why))
        err << "h7q8tool: cannot write the log " << job.log << ": " << why << "\n";
}

} // namespace

int RunEepromJob(const EepromJob &job, Transport &line, QTextStream &out, QTextStream &err,
                 const std::atomic<bool> *stop, UnitLog *log)
{
    const QString port = PortLabel(job);
    // The port's identity is asked of the system only when something shows it.
    PortEntry identity;
    identity.device = port;
    // The system is asked for the port's identity only for JSON, the log or a {serial} name;
    // otherwise the identity holds just the device.
    if (!job.simulate && (job.json || log || job.file.contains(QLatin1String("{serial}"))))
        identity = StationPortIdentity(port);
    QString file = job.file;
    UnitResult result;
    if (job.command == QLatin1String("backup")) {
        QString error;
        file = ExpandFilePattern(job.file, port, identity.serialNumber, QDateTime::currentDateTimeUtc(), error);
        // An empty name means the pattern could not be expanded. The result is filled in as a
        // usage refusal, the unit below is skipped, and the same output path reports it.
        if (file.isEmpty()) {
            result.command = job.command;
            result.port = port;
            result.cameraId = job.client.cameraId;
            result.started = QDateTime::currentDateTimeUtc();
            result.exitCode = ExitUsage;
            result.message = QStringLiteral("backup refused: %1").arg(error);
        }
    }
    EepromClient::Options options = job.client;
    // The stop flag goes into the client's options as well as to the loops that check it between
    // words.
    options.stop = stop;
    EepromClient client(line, options);
    if (!file.isEmpty()) {
        TerminalProgress progress(err);
        result = RunEepromUnit(job, client, port, file, progress, stop);
    }
    // Set after the unit, because RunEepromUnit returns a fresh result.
    result.stableName = identity.byId;
    Emit(job, result, out, err, log);
    // The count of repeated requests goes to standard error after the result.
    if (client.timeouts())
        err << client.timeouts() << " replies did not come in time and were asked for again\n";
    out.flush();
    err.flush();
    return result.exitCode;
}

int RunEepromCommand(int &argc, char **argv)
{
    // The interrupt flag is installed before the application is made, and the same flag is passed
    // to RunStation or RunEepromJob.
    const std::atomic<bool> &stop = InstallInterruptFlag();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const EepromJob job = ParseEepromJob(app.arguments());
    // Help is answered only when the arguments parsed, because ParseEepromJob then returns with
    // help set and no error.
    if (job.help) {
        out << EepromUsage();
        return ExitOk;
    }
    if (!job.error.isEmpty()) {
        err << "h7q8tool: " << job.error << "\n" << EepromUsage();
        return ExitUsage;
    }
    UnitLog log;
    QString why;
    // The log is opened before any port, so an unusable log path ends the run with ExitBadFile
    // before the camera is touched.
    if (!job.log.isEmpty() && !log.open(job.log, why)) {
        err << "h7q8tool: cannot open the log " << job.log << ": " << why << "\n";
        return ExitBadFile;
    }
    UnitLog *const logTo = job.log.isEmpty() ? nullptr : &log;
    // Several ports or --wait go to RunStation; only the single-port case runs here.
    if (job.ports.size() > 1 || job.wait)
        return RunStation(job, out, err, stop, logTo);

    std::unique_ptr<Transport> line;
    const QString device = PortLabel(job);
    if (job.simulate)
        line = std::make_unique<sim::SimTransport>();
    else
        line = std::make_unique<SerialTransport>();
    // The port is opened at 9600 baud. A port that will not open still gives a result like any
    // other unit's, printed and logged, with ExitCamera.
    if (!line->open(device, 9600)) {
        UnitResult result;
        result.command = job.command;
        result.port = device;
        result.cameraId = job.client.cameraId;
        result.started = QDateTime::currentDateTimeUtc();
        result.exitCode = ExitCamera;
        result.message = QStringLiteral("%1 failed: cannot open %2: %3").arg(job.command, device, line->errorString());
        Emit(job, result, out, err, logTo);
        return ExitCamera;
    }
    const int verdict = RunEepromJob(job, *line, out, err, &stop, logTo);
    line->close();
    return verdict;
}

} // namespace h7q8
