#pragma once
// The camera data file (".dat"): the camera's EEPROM as a list of commands.
//
// A file is text, one command per line: 30 hexadecimal digits (15 byte values,
// high digit first) and CR LF, 32 bytes a line. The 15 values are command bytes
// 1 to 14 of one command frame and the value for the frame's id position, which
// is never sent (the frame carries the camera id instead).
//
//   word record  21 0C aH aL dH dL 00 .. 00   EEPROM word a := d
//   end record   F1 00 .. 00                  the camera's reset command
//
// A file written from a camera holds the word records of the addresses 0x000
// to 0x3FE in ascending order and the end record: 1024 lines, 32768 bytes. The
// word at 0x3FF has no record. There is no header, count or checksum.
//
// The writer uses upper-case digits; the readers accept either case. Nothing
// here touches widgets or the line: the Copy page and the command-line backup
// share these functions.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace h7q8::camerafile {

constexpr int WORDS = 1024;            // EEPROM words, addresses 0x000..0x3FF
constexpr int FILE_WORDS = 1023;       // word records in a file written from a camera
constexpr int RECORD_BYTES = 15;       // byte values on one line
constexpr int RECORD_DIGITS = 30;      // hexadecimal digits on one line
constexpr int LINE_SIZE = 32;          // digits, CR, LF
constexpr int FILE_SIZE = LINE_SIZE * (FILE_WORDS + 1); // 32768
constexpr int IMAGE_SIZE = 2 * WORDS;  // the block frame's EEPROM image
constexpr std::uint8_t KIND_WORD = 0x21;
constexpr std::uint8_t CODE_EEPROM = 0x0C;
constexpr std::uint8_t KIND_END = 0xF1;
constexpr char END_OF_FILE_MARK = 0x1A; // ends a file for the block reader
// What a word holds that neither the camera nor a file gave (erased EEPROM).
constexpr std::uint16_t NO_WORD = 0xFFFF;

using Words = std::array<std::uint16_t, WORDS>;
using Image = std::array<std::uint8_t, IMAGE_SIZE>;

// The 15 byte values of one line. bytes[k - 1] is command byte k.
struct Record {
    std::array<std::uint8_t, RECORD_BYTES> bytes{};

    std::uint8_t kind() const { return bytes[0]; }
    bool isEnd() const { return bytes[0] == KIND_END; }
    bool isWord() const { return bytes[0] == KIND_WORD && bytes[1] == CODE_EEPROM; }
    int address() const { return bytes[2] << 8 | bytes[3]; }
    std::uint16_t word() const { return std::uint16_t(bytes[4] << 8 | bytes[5]); }
};

// ---- Writing -------------------------------------------------------------

// "210C" address data and 18 zeros, CR LF: 32 bytes.
QByteArray FormatWordRecord(int address, std::uint16_t word);
// "F1" and 28 zeros, CR LF: 32 bytes.
QByteArray FormatEndRecord();
// Any record as its line: 30 upper-case digits, CR LF.
QByteArray FormatRecord(const Record &record);
// The whole file of a copy from the camera: records for 0x000..0x3FE, then the
// end record; exactly FILE_SIZE bytes. words[0x3FF] is not written.
QByteArray FormatCameraFile(const Words &words);

// ---- Reading one line ----------------------------------------------------

// Splits `data` into lines at `pos`, as every reader of a file does: `text` is
// the next line without its LF, which is consumed; `terminated` tells whether
// an LF ended it (false for a last line without one). Returns false when
// nothing is left.
bool NextLine(QByteArrayView data, qsizetype &pos, QByteArrayView &text, bool &terminated);

enum class LineStatus {
    Record,  // 30 hexadecimal digits and CR LF (a last line may lack them)
    Empty,   // no character at all: a replay ends here, as at the end of the file
    Short,   // fewer than 30 digits
    NotHex,  // a character that is not a hexadecimal digit among the first 30
    NotCrLf, // 30 digits followed by anything but CR LF
};

struct ParsedLine {
    LineStatus status = LineStatus::Empty;
    Record record;
    int column = 0; // not a record: 1-based position of the first bad or missing character
};

// What a well-formed line of a camera data file is, for every reader: `text`
// is the line without its LF, `terminated` whether an LF ended it. A line is
// 30 hexadecimal digits and CR LF; only the last line of a file may end
// without CR LF (or with the CR alone). A record is taken only whole: a line
// that does not give all 15 values gives none.
ParsedLine ParseLine(QByteArrayView text, bool terminated);

// A short English reason for a line that gave no record ("line 3: ...").
QString LineErrorText(int lineNumber, const ParsedLine &parsed);

// ---- Reading a whole file ------------------------------------------------

// What a line-by-line replay of the file sends: every record up to and with
// the end record, or up to an empty line or the end of the file. A line that
// gives no record stops the reading there: `records` holds what came before
// it, `ok` is false and `error` says which line and why. A replay is checked
// whole before its first line is sent.
struct Replay {
    std::vector<Record> records;
    std::vector<qsizetype> ends; // bytes of the file read up to and with each record's line
    bool ok = true;
    bool endRecord = false; // the records end with the end record
    int errorLine = 0;      // 1-based; 0 when ok
    QString error;
};
Replay ParseReplay(QByteArrayView data);

// The EEPROM image of a file for the block frame: word a at bytes 2a (low) and
// 2a + 1 (high). Lines are read up to a 0x1A at the start of a line or the end
// of the file; a last line without LF is dropped; records of any kind other
// than 0x21 (the end record included) are skipped. Words the file does not
// give hold NO_WORD. A word record without all of its digits up to the data
// field, or with an address of 0x400 or more, makes the whole file unusable:
// nothing is returned and `error` says which line. So does a file that gives
// no word at all (`errorLine` 0): its image would erase the whole EEPROM.
std::optional<Image> ParseBlockImage(QByteArrayView data, QString *error = nullptr,
                                     int *errorLine = nullptr);

// Word a of an image.
inline std::uint16_t ImageWord(const Image &image, int a)
{
    return std::uint16_t(image[std::size_t(2 * a + 1)] << 8 | image[std::size_t(2 * a)]);
}

} // namespace h7q8::camerafile
