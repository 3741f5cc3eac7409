/*
 * Writes and reads camera files: text lines of RECORD_DIGITS hexadecimal digits, each a record of
 * bytes, ended by CR LF. FormatCameraFile writes one word record for each address from 0 to
 * FILE_WORDS - 1 and then an end record. Reading takes one of two paths, both splitting lines with
 * NextLine. ParseReplay checks every line strictly with ParseLine and keeps each record together
 * with the byte offset where its line ends. ParseBlockImage takes only the address and data fields
 * of word records into an EEPROM byte image.
 */
#include "camerafile.h"

namespace h7q8::camerafile {

namespace {

constexpr char DIGITS[] = "0123456789ABCDEF";

// Digits of either case are accepted. Any other character gives -1.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendByte(QByteArray &out, std::uint8_t value)
{
    // Writes upper-case digits, high nibble first: 0x3C gives "3C".
    out.append(DIGITS[value >> 4]);
    out.append(DIGITS[value & 0x0F]);
}

// The byte of the two digits at `at` (0-based), or -1.
int PairValue(QByteArrayView text, qsizetype at)
{
    // Both digits must exist: a pair that starts at the last character, or beyond it, gives -1.
    if (at + 1 >= text.size())
        return -1;
    const int high = DigitValue(text[at]), low = DigitValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high << 4 | low;
}

} // namespace

// `text` leaves out the LF but keeps any CR, and `pos` moves past the LF. The function returns
// false only once `pos` reaches the end, so data ending in LF yields no extra empty line.
// `terminated` is false only for a last line without an LF.
bool NextLine(QByteArrayView data, qsizetype &pos, QByteArrayView &text, bool &terminated)
{
    if (pos >= data.size())
        return false;
    const qsizetype lf = data.indexOf('\n', pos);
    terminated = lf >= 0;
    const qsizetype end = terminated ? lf : data.size();
    text = data.sliced(pos, end - pos);
    pos = terminated ? lf + 1 : data.size();
    return true;
}

QByteArray FormatRecord(const Record &record)
{
    QByteArray out;
    out.reserve(LINE_SIZE);
    for (std::uint8_t b : record.bytes)
        AppendByte(out, b);
    out.append("\r\n");
    return out;
}

// Splits the address and the word into high and low bytes, high first. An address above 0xFFFF
// loses its upper bits.
QByteArray FormatWordRecord(int address, std::uint16_t word)
{
    Record r;
    r.bytes[0] = KIND_WORD;
    r.bytes[1] = CODE_EEPROM;
    r.bytes[2] = std::uint8_t(address >> 8);
    r.bytes[3] = std::uint8_t(address & 0xFF);
    r.bytes[4] = std::uint8_t(word >> 8);
    r.bytes[5] = std::uint8_t(word & 0xFF);
    return FormatRecord(r);
}

QByteArray FormatEndRecord()
{
    Record r;
    r.bytes[0] = KIND_END;
    return FormatRecord(r);
}

QByteArray FormatCameraFile(const Words &words)
{
    QByteArray out;
    out.reserve(FILE_SIZE);
    for (int a = 0; a < FILE_WORDS; ++a)
        out.append(FormatWordRecord(a, words[std::size_t(a)]));
    out.append(FormatEndRecord());
    return out;
}

// Pairs digits into bytes: an even k sets the high nibble and the odd k after it ORs in the low
// one, so "3C" gives 0x30 and then 0x3C. Columns in the result are 1-based.
ParsedLine ParseLine(QByteArrayView text, bool terminated)
{
    ParsedLine parsed;
    if (text.isEmpty())
        return parsed;
    Record record;
    for (int k = 0; k < RECORD_DIGITS; ++k) {
        if (k >= text.size()) {
            parsed.status = LineStatus::Short;
            parsed.column = k + 1;
            return parsed;
        }
        const int v = DigitValue(text[k]);
        if (v < 0) {
            // A CR where digits should be is a line cut short, not a stray character.
            parsed.status = text[k] == '\r' && k + 1 == text.size() ? LineStatus::Short
                                                                     : LineStatus::NotHex;
            parsed.column = k + 1;
            return parsed;
        }
        std::uint8_t &b = record.bytes[std::size_t(k / 2)];
        b = std::uint8_t(k % 2 == 0 ? v << 4 : b | v);
    }
    // CR LF, or at the end of the file nothing or the CR alone. A CR inside
    // the line means lines ended by CR alone: the rest would never be sent.
    const QByteArrayView rest = text.sliced(RECORD_DIGITS);
    // The rest must be exactly "\r". Only on a last line without an LF may it also be empty.
    // Anything else after the digits is NotCrLf.
    if (!(rest == QByteArrayView("\r") || (!terminated && rest.isEmpty()))) {
        parsed.status = LineStatus::NotCrLf;
        parsed.column = RECORD_DIGITS + 1;
        return parsed;
    }
    parsed.status = LineStatus::Record;
    parsed.record = record;
    return parsed;
}

QString LineErrorText(int lineNumber, const ParsedLine &parsed)
{
    switch (parsed.status) {
    case LineStatus::Record:
        return QString();
    case LineStatus::Empty:
        return QStringLiteral("line %1: empty").arg(lineNumber);
    case LineStatus::Short:
        return QStringLiteral("line %1: %2 hexadecimal digits, %3 expected")
            .arg(lineNumber)
            .arg(parsed.column - 1)
            .arg(RECORD_DIGITS);
    case LineStatus::NotHex:
        return QStringLiteral("line %1: column %2 is not a hexadecimal digit")
            .arg(lineNumber)
            .arg(parsed.column);
    case LineStatus::NotCrLf:
        return QStringLiteral("line %1: the %2 hexadecimal digits are not followed by CR LF")
            .arg(lineNumber)
            .arg(RECORD_DIGITS);
    }
    return QString();
}

// Reading stops at the first empty line, at the first bad line (setting ok to false with that
// line's number and message), or after an end record, which is itself kept.
Replay ParseReplay(QByteArrayView data)
{
    Replay replay;
    qsizetype pos = 0;
    QByteArrayView text;
    bool terminated = false;
    for (int line = 1; NextLine(data, pos, text, terminated); ++line) {
        const ParsedLine parsed = ParseLine(text, terminated);
        if (parsed.status == LineStatus::Empty)
            break;
        if (parsed.status != LineStatus::Record) {
            replay.ok = false;
            replay.errorLine = line;
            replay.error = LineErrorText(line, parsed);
            break;
        }
        replay.records.push_back(parsed.record);
        // `pos` already points past this record's line, including its LF.
        replay.ends.push_back(pos);
        if (parsed.record.isEnd()) {
            replay.endRecord = true;
            break;
        }
    }
    return replay;
}

// Reading stops at END_OF_FILE_MARK at the start of a line, and at a last line without an LF.
// Lines of any other kind are skipped, but they still need a valid kind pair. Digits 2..3 are
// never checked, while the address comes from digits 4..7 and the data from 8..11. Each word is
// stored low byte first: 0x1234 at address 5 sets image[10] = 0x34 and image[11] = 0x12. `error`
// and `errorLine` may be null.
std::optional<Image> ParseBlockImage(QByteArrayView data, QString *error, int *errorLine)
{
    Image image;
    // Words the file does not give are erased words, never an earlier file's.
    image.fill(0xFF);
    auto fail = [&](int line, const QString &why) -> std::optional<Image> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        if (errorLine)
            *errorLine = line;
        return std::nullopt;
    };
    qsizetype pos = 0;
    QByteArrayView text;
    bool terminated = false;
    bool anyWord = false;
    for (int line = 1; pos < data.size(); ++line) {
        if (data[pos] == END_OF_FILE_MARK)
            break;
        NextLine(data, pos, text, terminated);
        if (!terminated)
            break; // a last line without LF is not taken
        const int kind = PairValue(text, 0);
        if (kind < 0)
            return fail(line, QStringLiteral("no record kind"));
        if (kind != KIND_WORD)
            continue;
        const int addressHigh = PairValue(text, 4), addressLow = PairValue(text, 6);
        const int dataHigh = PairValue(text, 8), dataLow = PairValue(text, 10);
        if (addressHigh < 0 || addressLow < 0 || dataHigh < 0 || dataLow < 0)
            return fail(line, QStringLiteral("address or data is not 8 hexadecimal digits"));
        const int address = addressHigh << 8 | addressLow;
        // Addresses from WORDS upward are refused before anything is written into the image.
        if (address >= WORDS)
            return fail(line, QStringLiteral("address %1 is beyond the EEPROM")
                                  .arg(QString::number(address, 16).toUpper()));
        image[std::size_t(2 * address)] = std::uint8_t(dataLow);
        image[std::size_t(2 * address + 1)] = std::uint8_t(dataHigh);
        anyWord = true;
    }
    // A file with no word record fails with errorLine 0, since no single line is at fault.
    if (!anyWord) {
        if (error)
            *error = QStringLiteral("the file gives no EEPROM word");
        if (errorLine)
            *errorLine = 0;
        return std::nullopt;
    }
    return image;
}

} // namespace h7q8::camerafile
