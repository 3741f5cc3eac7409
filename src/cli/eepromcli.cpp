#include "eepromcli.h"

#include "../link/protocol.h"
#include "../link/serialtransport.h"
#include "../link/transport.h"
#include "sim/simtransport.h"
#include "ui/wholefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace h7q8 {

namespace {

constexpr int EEPROM_WORDS = camerafile::WORDS;

const QStringList COMMANDS{QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("verify")};

QString Hex3(int address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

// Progress on standard error: percentage, words done, time left.
class Progress
{
public:
    Progress(QTextStream &err, QString what, int total) : m_err(err), m_what(std::move(what)), m_total(total)
    {
        m_clock.start();
    }
    void step(int done)
    {
        const int percent = m_total ? done * 100 / m_total : 100;
        if (percent == m_lastPercent && done != m_total)
            return;
        m_lastPercent = percent;
        const qint64 elapsed = m_clock.elapsed();
        const qint64 left = done ? elapsed * (m_total - done) / done / 1000 : 0;
        m_err << QStringLiteral("\r%1: %2% (%3/%4 words), %5 s left ")
                     .arg(m_what)
                     .arg(percent, 3)
                     .arg(done)
                     .arg(m_total)
                     .arg(left);
        if (done == m_total)
            m_err << "\n";
        m_err.flush();
    }
    double seconds() const { return m_clock.elapsed() / 1000.0; }

private:
    QTextStream &m_err;
    QString m_what;
    int m_total;
    int m_lastPercent = -1;
    QElapsedTimer m_clock;
};

bool ReadWords(EepromClient &client, const std::vector<int> &addresses, std::map<int, std::uint16_t> &words,
               QTextStream &err, const QString &what, QString &error)
{
    Progress progress(err, what, int(addresses.size()));
    int done = 0;
    for (int address : addresses) {
        QString why;
        const auto word = client.readWord(address, why);
        if (!word) {
            err << "\n";
            error = QStringLiteral("reading the word at %1: %2").arg(Hex3(address), why);
            return false;
        }
        words[address] = *word;
        progress.step(++done);
    }
    return true;
}

// The file's last word for each address, in address order.
std::map<int, std::uint16_t> FileWords(const std::vector<DataRecord> &records)
{
    std::map<int, std::uint16_t> words;
    for (const DataRecord &r : records)
        words[r.address()] = r.word();
    return words;
}

// Compares the camera with the file's words; prints the first difference.
int Compare(EepromClient &client, const std::map<int, std::uint16_t> &expected, QTextStream &out,
            QTextStream &err, const QString &what)
{
    std::vector<int> addresses;
    for (const auto &[address, word] : expected)
        addresses.push_back(address);
    std::map<int, std::uint16_t> camera;
    QString error;
    if (!ReadWords(client, addresses, camera, err, what, error)) {
        out << what << " failed: " << error << "\n";
        return ExitCamera;
    }
    int mismatches = 0;
    int first = -1;
    for (const auto &[address, word] : expected)
        if (camera[address] != word && mismatches++ == 0)
            first = address;
    if (mismatches) {
        out << QStringLiteral("%1: %2 of %3 words differ; first at %4: camera %5, file %6\n")
                   .arg(what)
                   .arg(mismatches)
                   .arg(expected.size())
                   .arg(Hex3(first), HexWordText(camera[first]), HexWordText(expected.at(first)));
        return ExitMismatch;
    }
    return ExitOk;
}

int Backup(const EepromJob &job, EepromClient &client, QTextStream &out, QTextStream &err)
{
    if (QFileInfo::exists(job.file) && !job.force) {
        out << "backup refused: " << job.file << " exists (give --force to replace it)\n";
        return ExitUsage;
    }
    std::vector<int> addresses(EEPROM_WORDS);
    for (int a = 0; a < EEPROM_WORDS; ++a)
        addresses[std::size_t(a)] = a;
    std::map<int, std::uint16_t> read;
    QString error;
    if (!ReadWords(client, addresses, read, err, QStringLiteral("backup"), error)) {
        out << "backup failed: " << error << "; " << job.file << " left as it was\n";
        return ExitCamera;
    }
    camerafile::Words words{};
    for (const auto &[address, word] : read)
        words[std::size_t(address)] = word;
    QString why;
    if (!WriteWholeFile(job.file, camerafile::FormatCameraFile(words), &why)) {
        out << "backup failed: cannot write " << job.file << ": " << why << "\n";
        return ExitBadFile;
    }
    out << "backup: " << EEPROM_WORDS << " words read, " << job.file << " written\n";
    return ExitOk;
}

bool LoadRecords(const QString &path, std::vector<DataRecord> &records, DataRecord &end, QTextStream &out,
                 const QString &what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out << what << " refused: cannot read " << path << ": " << file.errorString() << "\n";
        return false;
    }
    // A camera data file is at most 1024 lines of 32 bytes; anything much larger is not one,
    // and is not read into memory.
    constexpr qint64 MOST = 1025 * 32;
    if (file.size() > MOST) {
        out << what << " refused: " << path << " is not a camera data file: it is " << file.size()
            << " bytes long; nothing sent\n";
        return false;
    }
    QString error;
    records = StrictDataRecords(file.read(MOST + 1), error, &end);
    if (records.empty()) {
        out << what << " refused: " << path << " is not a camera data file: " << error << "; nothing sent\n";
        return false;
    }
    return true;
}

int Restore(const EepromJob &job, EepromClient &client, QTextStream &out, QTextStream &err)
{
    std::vector<DataRecord> records;
    DataRecord end;
    if (!LoadRecords(job.file, records, end, out, QStringLiteral("restore")))
        return ExitBadFile;
    Progress progress(err, QStringLiteral("restore"), int(records.size()));
    int done = 0;
    for (const DataRecord &record : records) {
        QString why;
        if (!client.sendRecord(record.bytes, why)) {
            err << "\n";
            out << "restore failed: writing the word at " << Hex3(record.address()) << ": " << why << "\n";
            return ExitCamera;
        }
        progress.step(++done);
    }
    QString why;
    if (!client.sendReset(end.bytes, why)) {
        out << "restore failed: " << records.size() << " words written, resetting the camera: " << why << "\n";
        return ExitCamera;
    }
    if (!job.verify) {
        out << "restore: " << records.size() << " words written, camera reset, not verified\n";
        return ExitOk;
    }
    const int verdict = Compare(client, FileWords(records), out, err, QStringLiteral("restore verify"));
    if (verdict == ExitOk)
        out << "restore: " << records.size() << " words written, camera reset, verified\n";
    return verdict;
}

int Verify(const EepromJob &job, EepromClient &client, QTextStream &out, QTextStream &err)
{
    std::vector<DataRecord> records;
    DataRecord end;
    if (!LoadRecords(job.file, records, end, out, QStringLiteral("verify")))
        return ExitBadFile;
    const auto expected = FileWords(records);
    const int verdict = Compare(client, expected, out, err, QStringLiteral("verify"));
    if (verdict == ExitOk)
        out << "verify: " << expected.size() << " words equal to " << job.file << "\n";
    return verdict;
}

} // namespace

bool IsEepromCommand(const QString &word)
{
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
        "  --port DEVICE  serial device of the camera (default: port 1, /dev/ttyS0)\n"
        "  --simulate     use the built-in simulated camera\n"
        "  --id N         camera id put into every command (0 to 255, default 1)\n"
        "  --timeout MS   wait this long for each reply (default 1000)\n"
        "  --retries N    send a command this many times more when no reply comes (default 3)\n"
        "  --force        backup: replace an existing file\n"
        "  --no-verify    restore: do not read the camera back\n"
        "\n"
        "Exit codes: 0 success, 1 camera or line error, 2 usage error, 3 bad file,\n"
        "4 verify mismatch.\n");
}

EepromJob ParseEepromJob(const QStringList &arguments)
{
    EepromJob job;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("device"));
    const QCommandLineOption simulate(QStringLiteral("simulate"));
    const QCommandLineOption id(QStringLiteral("id"), QString(), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(), QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption retries(QStringLiteral("retries"), QString(), QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption force(QStringLiteral("force"));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({port, simulate, id, timeout, retries, force, noVerify, help});
    if (!parser.parse(arguments)) {
        job.error = parser.errorText();
        return job;
    }
    if (parser.isSet(help)) {
        job.help = true;
        return job;
    }
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2 || !IsEepromCommand(words[0])) {
        job.error = QStringLiteral("give one command and one file");
        return job;
    }
    job.command = words[0];
    job.file = words[1];
    job.simulate = parser.isSet(simulate);
    job.force = parser.isSet(force);
    job.verify = !parser.isSet(noVerify);
    if (parser.isSet(port)) {
        job.device = parser.value(port);
        if (job.device.trimmed().isEmpty())
            job.error = QStringLiteral("--port needs a device");
    }
    auto number = [&](const QCommandLineOption &option, int lowest, int highest, int &into) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < lowest || value > highest)
            job.error = QStringLiteral("--%1 takes a number from %2 to %3")
                            .arg(option.names().constFirst())
                            .arg(lowest)
                            .arg(highest);
        else
            into = value;
    };
    int cameraId = 1;
    number(id, 0, 255, cameraId);
    job.client.cameraId = std::uint8_t(cameraId);
    number(timeout, 1, 600000, job.client.timeoutMs);
    number(retries, 0, 100, job.client.retries);
    if (job.simulate && !job.device.isEmpty())
        job.error = QStringLiteral("--port and --simulate exclude each other");
    if (job.file.isEmpty())
        job.error = QStringLiteral("the file name is empty");
    return job;
}

std::vector<DataRecord> StrictDataRecords(const QByteArray &file, QString &error, DataRecord *end)
{
    constexpr int LINE = 32;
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
    for (int n = 0; camerafile::NextLine(file, pos, text, terminated); ++n) {
        auto fail = [&](const QString &why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            records.clear();
            return records;
        };
        const camerafile::ParsedLine parsed = camerafile::ParseLine(text, terminated);
        if (parsed.status != camerafile::LineStatus::Record) {
            error = camerafile::LineErrorText(n + 1, parsed);
            records.clear();
            return records;
        }
        if (!terminated)
            return fail(QStringLiteral("does not end in CR LF after 30 characters"));
        const DataRecord &record = parsed.record;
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
    if (records.empty() && error.isEmpty())
        error = QStringLiteral("it holds no word record");
    return records;
}

int RunEepromJob(const EepromJob &job, Transport &line, QTextStream &out, QTextStream &err)
{
    EepromClient client(line, job.client);
    int verdict = ExitUsage;
    if (job.command == QLatin1String("backup"))
        verdict = Backup(job, client, out, err);
    else if (job.command == QLatin1String("restore"))
        verdict = Restore(job, client, out, err);
    else if (job.command == QLatin1String("verify"))
        verdict = Verify(job, client, out, err);
    if (client.timeouts())
        err << client.timeouts() << " replies did not come in time and were asked for again\n";
    out.flush();
    err.flush();
    return verdict;
}

int RunEepromCommand(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const EepromJob job = ParseEepromJob(app.arguments());
    if (job.help) {
        out << EepromUsage();
        return ExitOk;
    }
    if (!job.error.isEmpty()) {
        err << "h7q8tool: " << job.error << "\n" << EepromUsage();
        return ExitUsage;
    }
    std::unique_ptr<Transport> line;
    QString device = job.device.isEmpty() ? PortDeviceName(1) : job.device;
    if (job.simulate) {
        line = std::make_unique<sim::SimTransport>();
        device = QStringLiteral("simulated camera");
    } else {
        line = std::make_unique<SerialTransport>();
    }
    if (!line->open(device, 9600)) {
        out << job.command << " failed: cannot open " << device << ": " << line->errorString() << "\n";
        return ExitCamera;
    }
    const int verdict = RunEepromJob(job, *line, out, err);
    line->close();
    return verdict;
}

} // namespace h7q8
