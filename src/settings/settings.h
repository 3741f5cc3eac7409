#pragma once
// The camera's everyday settings as one table of plain data: for each, a
// stable key, the caption and the control the window shows it with, its kind
// and range, the command that writes it and where the camera reports it. The
// Easy and Easy2 pages send through these rows, the common decoder shows the
// plain ones, and the command line lists, reads and sets them by key. No
// widget here.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace h7q8::settings {

using Bytes = std::vector<std::uint8_t>;

enum class Kind {
    Choice, // one of `items`
    Number, // min..max
    Flag,   // off / on
    Area,   // the 48 cells of an 8 x 6 grid, six row bytes
    Text,   // the title
};

// The window's control that shows and sends the setting.
enum class Widget { Radio, Check, Bar, Combo, HexEdit, DecimalEdit, UpDown, Grid, TitleEdit, None };

// How a value becomes the bytes after the write prefix.
enum class Packing {
    Byte,         // one byte
    Word,         // 16 bits, high byte first (signed values as two's complement)
    Rows,         // six row bytes of an area
    Title,        // four part writes of five character codes each
    MarkPosition, // x and y words together; the other coordinate as the camera reports it
    MaskShape,    // a privacy mask's whole shape at the camera's position
};

// Where the camera reports a value: the reply to `read` (its command bytes
// from byte 1), `width` bytes from reply byte `byte`. Masks are read at the
// camera's position, which follows `read` as one more byte.
struct Report {
    Bytes read;
    int byte = 0;
    int width = 1; // 1, 2 (a word, high byte first), 6 (area rows), 20 (title codes of four blocks)
    bool isSigned = false;
    bool atPosition = false;
};

struct Setting {
    QString key;        // stable: lower-case ASCII, words joined by hyphens
    QString caption;    // as the window shows it
    QString control;    // the window control's objectName, empty where none shows it alone
    QString page;       // "Easy" or "Easy2"
    Kind kind = Kind::Number;
    Widget widget = Widget::None;
    QStringList items;  // Choice: item captions in index order
    int min = 0, max = 0;
    Bytes write;        // the write command's bytes before the value
    Packing packing = Packing::Byte;
    Report report;      // where a page load finds it
    // The decoder shows it from `report` alone (one reply byte, one control,
    // no rule attached); rules such as interlocks and enabling stay code.
    bool plainReport = false;
    // The camera answers a read of `write` (class 0x31) with the value in the
    // byte after the prefix, and the decoder shows that alone.
    bool plainReadBack = false;
    int mask = -1;      // MaskShape: 0..3
    int maskField = -1; // MaskShape: 0 mode, 1 connect, 2 h-start, 3 h-end, 4 v-start, 5 v-end
};

// A one-shot button: its command, and whether it takes a position number.
struct Action {
    QString key;
    QString caption;
    QString control;
    Bytes command;
    bool takesPosition = false; // the position 1..64 follows as one byte
    QString help;
};

const std::vector<Setting> &Table();
const std::vector<Action> &Actions();
const Setting *Find(const QString &key);
const Setting *ByControl(const QString &control);
const Action *FindAction(const QString &key);
const Action *ActionByControl(const QString &control);
// The command bytes of the action a window button is, with `number` appended when it takes one.
Bytes ActionCommand(const QString &control, int number = -1);
QStringList Keys();
// The other half of an interlocked pair (BLC and PEAK, ALC and AES): the camera
// may change it when this one is written. Null for the other settings.
const Setting *Partner(const Setting &setting);

// The read commands a page load sends, in order, with the position read first
// (masks are read at the position it reports).
std::vector<Bytes> LoadReads();
// The reads whose replies hold the given settings, in load order.
std::vector<Bytes> ReadsFor(const std::vector<const Setting *> &settings);

// The read that reports the camera's position for the masks, and where.
Bytes PositionRead();
constexpr int POSITION_BYTE = 4;

// Replies collected by read command (without a mask's position byte): reply bytes 0..16.
using Reply = std::array<std::uint8_t, 17>;
struct Snapshot {
    std::map<Bytes, Reply> replies;
    std::optional<int> position() const;
    const Reply *find(const Bytes &read) const;
};

struct Value {
    int number = 0;
    std::array<std::uint8_t, 6> rows{};
    QString text;
    bool operator==(const Value &) const = default;
};

// The value the snapshot holds for `setting`, or nothing when its reply is missing.
std::optional<Value> Read(const Setting &setting, const Snapshot &snapshot);
// Puts `value` where the camera reports it in `snapshot`, as a read after the
// write would find it, so that a later write built from the snapshot (a mask's
// other fields, the mark's other coordinate) carries it. A reply the snapshot
// lacks stays missing; the title is not stored.
void Store(const Setting &setting, const Value &value, Snapshot &snapshot);
// The value `reply` carries at the place given (a decoder's plain row).
int ReplyNumber(const Report &report, const std::uint8_t *reply);

// "ON", "12", "on", "00183C3C1800", the title.
QString Format(const Setting &setting, const Value &value);
// A value as a user types it: an item's caption (case-blind) or index, a
// number (decimal or 0x hexadecimal) in range, on/off/1/0 for a flag, twelve
// hexadecimal digits for an area, up to 20 characters for the title.
std::optional<Value> Parse(const Setting &setting, const QString &text, QString &error);
// What the range or items allow, for messages and listings.
QString Allowed(const Setting &setting);

// The write commands that set `value` (bytes from byte 1). Settings whose
// command carries more than the value take the rest from `current`; nothing
// comes back when `current` lacks it.
std::vector<Bytes> WriteCommands(const Setting &setting, const Value &value, const Snapshot &current);
// A write command for a single-value row: the prefix and the value packed.
Bytes WriteCommand(const Setting &setting, int value);
// The mark's position, both coordinates in one command.
Bytes MarkPositionCommand(int x, int y);
// A privacy mask's whole shape (mode, connect, h start, h end, v start, v end) stored at `position`.
Bytes MaskShapeCommand(int mask, const std::array<int, 6> &shape, int position);
// An area's six row bytes after the row's prefix.
Bytes AreaCommand(const Setting &setting, const std::array<std::uint8_t, 6> &rows);

// What a command frame's bytes 1.. do, in the table's words ("write AGC = 5",
// "read status block 4"), or empty where the table does not know it.
QString Describe(const std::uint8_t *commandBytes, int count);

} // namespace h7q8::settings
