/*
 * Holds the camera's settings table and one-shot actions, and converts each setting between three
 * forms: bytes inside a read reply, text for the user, and write commands. The table is built once
 * from row literals (Easy page, Easy2 page, then 24 generated mask fields), and lookups return
 * pointers into it that stay valid for the whole run. A Snapshot maps each read command to its
 * reply: Read takes values out of it, and Store patches it after a write so that later mask-shape
 * and mark-position writes, which resend neighbouring fields, use the new value. Format, Allowed
 * and Parse handle text, and WriteCommands builds the bytes to send. Describe works the other way,
 * naming a raw command by matching the table's write prefixes.
 */
#include "settings.h"

#include "../link/protocol.h"
#include "titlecodec.h"

#include <QHash>

#include <algorithm>

namespace h7q8::settings {

namespace {

// Shared item list for two-state Choice settings; Make turns its two items into a max of 1.
const QStringList OFF_ON{QStringLiteral("OFF"), QStringLiteral("ON")};

// Upper bound of the power-on position and power-on mask numbers, which run from 1 to 64.
constexpr int POSITIONS = 64;
constexpr int TITLE_BLOCKS = 4; // status blocks 0..3 carry five title codes each, from byte 4
// Title length in characters: TITLE_BLOCKS × CODES_PER_PART = 4 × 5 = 20. Parse pads titles to
// this length and Allowed reports it as the limit.
constexpr int TITLE_LENGTH = 20;
constexpr int CODES_PER_PART = 5;

// Builds a Report for a value inside a status-block reply: the read is CLASS_READ,
// CODE_STATUS_BLOCK and the block number, and `byte` is the offset within that reply. isSigned
// matters only when width is 2 (see ReplyNumber); the final false is set true only by the mask
// rows in MakeTable.
Report Block(int block, int byte, int width = 1, bool isSigned = false)
{
    return Report{{CLASS_READ, CODE_STATUS_BLOCK, std::uint8_t(block)}, byte, width, isSigned, false};
}

// Like Block, but for settings that come from their own read command (motion, power-on, comm)
// rather than a status block; never signed.
Report Easy2Read(Bytes read, int byte, int width = 1)
{
    return Report{std::move(read), byte, width, false, false};
}

// These vectors serve both as the reports' read commands and as entries of LoadReads, so the
// byte-exact comparisons in ReadsFor and Snapshot::find match them.
const Bytes MOTION_READ{CLASS_READ, CODE_MOTION, 0x00, 0x00};
const Bytes POWER_ON_READ{CLASS_READ, CODE_POWER_ON, 0x00, 0x00};
const Bytes COMM_READ{CLASS_READ, CODE_COMM, 0x00};

// One literal per setting. min and max are taken only for Number and Text rows, because Make
// derives max for Choice and Flag. plainReport and plainReadBack are copied through unchanged, and
// packing defaults to one value byte.
struct Row {
    const char *key;
    const char *caption;
    const char *control;
    Kind kind;
    Widget widget;
    QStringList items;
    int min, max;
    Bytes write;
    Report report;
    bool plainReport = false;
    bool plainReadBack = false;
    Packing packing = Packing::Byte;
};

// Converts a row into a Setting for the given page. Example: "color" has items OFF, ON, AUTO, so
// max = 3 - 1 = 2; a Flag row gets max 1 whatever its literal says.
Setting Make(const Row &r, const char *page)
{
    Setting s;
    s.key = QString::fromLatin1(r.key);
    s.caption = QString::fromUtf8(r.caption);
    s.control = QString::fromLatin1(r.control);
    s.page = QString::fromLatin1(page);
    s.kind = r.kind;
    s.widget = r.widget;
    s.items = r.items;
    s.min = r.min;
    s.max = r.kind == Kind::Choice ? int(r.items.size()) - 1 : r.kind == Kind::Flag ? 1 : r.max;
    s.write = r.write;
    s.report = r.report;
    s.plainReport = r.plainReport;
    s.plainReadBack = r.plainReadBack;
    s.packing = r.packing;
    return s;
}

// Readable name for the true passed in the plainReport and plainReadBack positions of the rows
// below.
constexpr bool PLAIN = true;

// Table order matters: Keys and Describe's tie-breaking follow it, and the settings come in the
// order Easy rows, Easy2 rows, then masks 1 to 4 with six fields each.
std::vector<Setting> MakeTable()
{
    using K = Kind;
    using W = Widget;
    // Write-class byte that starts every row's write prefix.
    const std::uint8_t R = CLASS_WRITE;
    // Easy page: the order of its window, column by column.
    const Row easy[] = {
        {"h-reverse", "HRev", "HRev", K::Flag, W::Check, {}, 0, 1, {R, CODE_REVERSE, 0x05}, Block(11, 9), PLAIN, PLAIN},
        {"v-reverse", "VRev", "VRev", K::Flag, W::Check, {}, 0, 1, {R, CODE_REVERSE, SUB_V_REVERSE}, Block(11, 8), PLAIN, PLAIN},
        {"posi-nega", "Posi / Nega", "PosiNega", K::Choice, W::Radio, {"Posi", "Nega"}, 0, 0, {R, CODE_REVERSE, 0x07}, Block(8, 11), PLAIN, PLAIN},
        {"select", "Select", "Select", K::Choice, W::Radio, {"Field", "Frame"}, 0, 0, {R, CODE_PICTURE, 0x04}, Block(8, 10), PLAIN, PLAIN},
        {"priority", "Priority", "Priority", K::Choice, W::Radio, {"AGC", "SENS"}, 0, 0, {R, CODE_PICTURE, 0x05}, Block(8, 12), PLAIN},
        {"color", "Color", "Color", K::Choice, W::Radio, {"OFF", "ON", "AUTO"}, 0, 0, {R, CODE_WHITE_BALANCE, 0x07}, Block(10, 4), PLAIN},
        {"gamma", "Gamma", "Gamma", K::Choice, W::Radio, {"TYPE A", "TYPE B"}, 0, 0, {R, CODE_GAMMA, 0x00}, Block(9, 11), PLAIN},
        {"freeze", "Freeze", "Freeze", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_PICTURE, 0x03}, Block(5, 14)},
        {"initial", "Initial", "Initial", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_INITIAL}, Block(11, 12)},
        {"agc", "AGC", "AGCBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_PICTURE, 0x01}, Block(5, 12), PLAIN, PLAIN},
        {"sens", "Sens", "SENSBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_PICTURE, 0x02}, Block(5, 13), PLAIN, PLAIN},
        {"h-gain", "H-GAIN", "HGainBar", K::Number, W::Bar, {}, 0, 12, {R, CODE_DETAIL, 0x00}, Block(6, 12), PLAIN, PLAIN},
        {"v-gain", "V-GAIN", "VGainBar", K::Number, W::Bar, {}, 0, 12, {R, CODE_DETAIL, 0x01}, Block(6, 13), PLAIN, PLAIN},
        {"phase", "Phase", "Sync", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_SYNC, 0x00}, Block(5, 4)},
        {"phase-level", "Phase Level", "PhaseLevel", K::Number, W::HexEdit, {}, -256, 256, {R, CODE_SYNC, 0x01}, Block(5, 9, 2, true), false, false, Packing::Word},
        {"white-balance", "WB", "wb_select", K::Choice, W::Radio, {"ATW", "AWB"}, 0, 0, {R, CODE_WHITE_BALANCE, 0x00}, Block(4, 10)},
        {"atw-level", "ATW", "ATWBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_WHITE_BALANCE, 0x05}, Block(4, 11), PLAIN, PLAIN},
        {"awb-level", "AWB", "AWBBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_WHITE_BALANCE, 0x06}, Block(4, 12), PLAIN, PLAIN},
        {"red-gain", "R-Y", "Rgain", K::Number, W::Bar, {}, 0, 8, {R, CODE_WHITE_BALANCE, 0x02}, Block(4, 13), PLAIN, PLAIN},
        {"blue-gain", "B-Y", "BGain", K::Number, W::Bar, {}, 0, 8, {R, CODE_WHITE_BALANCE, 0x03}, Block(4, 14), PLAIN, PLAIN},
        {"peak", "PEAK", "PEAK", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_LEVEL, 0x00, 0x00}, Block(6, 4)},
        {"peak-level", "PEAK Level", "PeakOnBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_LEVEL, 0x00, 0x01}, Block(6, 5), PLAIN, PLAIN},
        {"alc", "ALC", "ALC", K::Choice, W::Radio, {"AUTO", "FIX"}, 0, 0, {R, CODE_LEVEL, 0x01, 0x00}, Block(6, 6)},
        {"alc-auto-level", "ALC Auto", "ALCAutoBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_LEVEL, 0x01, 0x01, 0x00}, Block(6, 7), PLAIN, PLAIN},
        {"alc-fix-level", "ALC Fix", "ALCFixBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_LEVEL, 0x01, 0x01, 0x01}, Block(6, 8), PLAIN, PLAIN},
        {"aes", "AES", "AES", K::Choice, W::Radio, {"AUTO", "FIX"}, 0, 0, {R, CODE_LEVEL, 0x02, 0x00}, Block(6, 9)},
        {"aes-auto-level", "AES Auto", "AESAutoBar", K::Number, W::Bar, {}, 0, 8, {R, CODE_LEVEL, 0x02, 0x01, 0x00}, Block(6, 10), PLAIN, PLAIN},
        {"aes-fix-shutter", "AES Fix", "AESFixBox", K::Choice, W::Combo,
         {"OFF", "1/100 or 1/120", "1/250", "1/500", "1/1000", "1/2000", "1/4000", "1/10000"}, 0, 0,
         {R, CODE_LEVEL, 0x02, 0x01, 0x01}, Block(6, 11), PLAIN, PLAIN},
        {"preset", "Preset", "Preset", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_PRESET, 0x02}, Block(8, 8)},
        {"position-osd", "Position OSD", "PoOSD", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_POSITION, 0x03}, Block(10, 5), PLAIN},
        {"blc", "BLC", "BLC", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_BLC, 0x00}, Block(11, 10)},
        {"blc-sens", "BLC Sens", "BLCSensBar", K::Number, W::Bar, {}, 0, 7, {R, CODE_BLC_SENS}, Block(5, 11), PLAIN, PLAIN},
        {"blc-area", "BLC Area", "BLCArea", K::Area, W::Grid, {}, 0, 0, {R, CODE_BLC_AREA}, Block(4, 4, 6), false, false, Packing::Rows},
        {"mark", "Mark", "Mark", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_MARK, 0x00}, Block(9, 4)},
        {"mark-x", "Mark X", "", K::Number, W::None, {}, 0, 0xFFFF, {R, CODE_MARK, 0x01}, Block(9, 5, 2), false, false, Packing::MarkPosition},
        {"mark-y", "Mark Y", "", K::Number, W::None, {}, 0, 0xFFFF, {R, CODE_MARK, 0x01}, Block(9, 7, 2), false, false, Packing::MarkPosition},
        {"language", "Language", "langu_sel", K::Choice, W::Radio, {"English", "Chinese", "Japanese"}, 0, 0, {R, CODE_LANGUAGE, 0x00}, Block(9, 12), PLAIN, PLAIN},
        {"alarm", "Alarm", "AlarmNo", K::Number, W::DecimalEdit, {}, 0, 64, {R, CODE_ALARM}, Block(6, 14), PLAIN, PLAIN},
        {"push-switch", "Push SW", "PushSW", K::Choice, W::Radio, {"Alarm", "Freeze"}, 0, 0, {R, CODE_POSITION, 0x02}, Block(8, 9)},
        {"zoom", "Zoom", "ZoomStep", K::Number, W::HexEdit, {}, 0x1000, 0x2508, {R, CODE_LENS, 0x00}, Block(7, 4, 2), false, false, Packing::Word},
        {"focus", "Focus", "FocusStep", K::Number, W::HexEdit, {}, 0, 0x3FF, {R, CODE_LENS, 0x01}, Block(10, 8, 2), false, false, Packing::Word},
        {"auto-focus", "AutoFocus", "AutoFocus", K::Flag, W::Check, {}, 0, 1, {R, CODE_LENS, 0x02}, Block(8, 4)},
        {"zoom-af", "ZOOM+AF", "ZOOMTR", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_ZOOM_TRACK, 0x00}, Block(8, 13), PLAIN},
        {"zoom-speed", "Z Speed", "ZoomSpeedBar", K::Number, W::Bar, {}, 0, 4, {R, CODE_LENS, 0x05}, Block(8, 5)},
        {"focus-speed", "F Speed", "FocusSpeedBar", K::Number, W::Bar, {}, 0, 4, {R, CODE_LENS, 0x07}, Block(8, 6)},
        {"digital-zoom", "Digital Zoom", "DigitalZoom", K::Choice, W::Radio, {"OFF", "x2", "x4", "x6", "x8", "x10"}, 0, 0, {R, CODE_LENS, SUB_DIGITAL_ZOOM}, Block(10, 7)},
        {"af-sleep", "AF Sleep", "AFSleep", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_LENS, 0x08}, Block(10, 12), PLAIN},
        {"zoom-mag", "Zoom MAG", "ZoomMag", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_LENS, 0x09}, Block(10, 6), PLAIN},
        {"title", "Title", "CName", K::Text, W::TitleEdit, {}, 0, TITLE_LENGTH, {R, CODE_TITLE, 0x01}, Block(0, 4, TITLE_LENGTH), false, false, Packing::Title},
        {"title-position", "Title position", "Ctitlepos", K::Choice, W::Combo, {"Up", "Down"}, 0, 0, {R, CODE_TITLE, 0x03}, Block(3, 14), PLAIN},
    };
    // Easy2 page.
    const Row easy2[] = {
        {"motion-detection", "Detection", "MoDetect", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_MOTION, 0x00}, Easy2Read(MOTION_READ, 4)},
        {"motion-level", "Motion Level", "MoLv", K::Choice, W::Radio, {"MIN", "+1", "+2", "+3", "+4", "+5", "+6", "MAX"}, 0, 0, {R, CODE_MOTION, 0x01}, Easy2Read(MOTION_READ, 5)},
        {"motion-area", "Motion Area", "MoArea2", K::Area, W::Grid, {}, 0, 0, {R, CODE_MOTION, 0x02}, Easy2Read(MOTION_READ, 6, 6), false, false, Packing::Rows},
        {"motion-time", "Motion Time", "MoTime", K::Choice, W::Radio, {"10sec", "30sec", "60sec"}, 0, 0, {R, CODE_MOTION, 0x03}, Easy2Read(MOTION_READ, 12)},
        {"motion-osd", "Motion OSD", "MoOSD", K::Flag, W::Check, {}, 0, 1, {R, CODE_MOTION, 0x04}, Easy2Read(MOTION_READ, 13)},
        {"motion-osd-position", "Motion OSD position", "MoOSDUD", K::Choice, W::Radio, {"UP", "DOWN"}, 0, 0, {R, CODE_MOTION, 0x05}, Easy2Read(MOTION_READ, 14)},
        {"blue-back", "BLUE BACK", "BlueBack", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_POWER_ON, 0x00}, Easy2Read(POWER_ON_READ, 4)},
        {"power-on-position", "POWER ON POSITION", "P_ON_POS", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_POWER_ON, 0x01}, Easy2Read(POWER_ON_READ, 5)},
        {"power-on-position-number", "POWER ON POSITION number", "P_ON_P_UpDown", K::Number, W::UpDown, {}, 1, POSITIONS, {R, CODE_POWER_ON, 0x02}, Easy2Read(POWER_ON_READ, 6)},
        {"power-on-mask", "POWER ON MASK", "P_ON_MASK", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_POWER_ON, 0x03}, Easy2Read(POWER_ON_READ, 7)},
        {"power-on-mask-number", "POWER ON MASK number", "P_ON_M_UpDown", K::Number, W::UpDown, {}, 1, POSITIONS, {R, CODE_POWER_ON, 0x04}, Easy2Read(POWER_ON_READ, 8)},
        {"color-bar", "COLOR BAR", "ColorBar", K::Choice, W::Radio, OFF_ON, 0, 0, {R, CODE_POWER_ON, 0x05}, Easy2Read(POWER_ON_READ, 9)},
        {"comm-id", "COMM ID", "CommUpDown", K::Number, W::UpDown, {}, 1, 239, {R, CODE_COMM, 0x00}, Easy2Read(COMM_READ, 5)},
        {"comm-mode", "COMM Mode", "CommMode", K::Choice, W::Radio, {"1:1", "1:N"}, 0, 0, {R, CODE_COMM, 0x01}, Easy2Read(COMM_READ, 6)},
    };

    // Each Easy row is tagged page "Easy" and each Easy2 row "Easy2"; the generated mask settings
    // below are also put on "Easy2".
    std::vector<Setting> table;
    for (const Row &r : easy)
        table.push_back(Make(r, "Easy"));
    for (const Row &r : easy2)
        table.push_back(Make(r, "Easy2"));

    // The four privacy masks at the camera's position: each field is written
    // with the whole shape, as the window's "SET" sends it.
    struct Field {
        // head and tail surround the mask number in the control name. Example: mask 2 "connect"
        // gives key "mask2-connect", caption "MASK2 Connect" and control "MASK2_Con"; "mode" gives
        // caption "MASK2".
        const char *key, *caption, *head, *tail;
        Kind kind;
        Widget widget;
    };
    const Field fields[] = {
        {"mode", "", "MASK_Mode", "", K::Choice, W::Radio},
        {"connect", " Connect", "MASK", "_Con", K::Choice, W::Radio},
        {"h-start", " H start", "MASK_HS", "", K::Number, W::DecimalEdit},
        {"h-end", " H end", "MASK_HE", "", K::Number, W::DecimalEdit},
        {"v-start", " V start", "MASK_VS", "", K::Number, W::DecimalEdit},
        {"v-end", " V end", "MASK_VE", "", K::Number, W::DecimalEdit},
    };
    // Four masks × six fields = 24 settings. f is also the field's index in the shape array and
    // its offset in the mask reply (byte 6 + f).
    for (int m = 0; m < 4; ++m) {
        for (int f = 0; f < 6; ++f) {
            const Field &field = fields[f];
            Setting s;
            const QString n = QString::number(m + 1);
            s.key = QStringLiteral("mask%1-%2").arg(n, QLatin1String(field.key));
            s.caption = QStringLiteral("MASK%1%2").arg(n, QLatin1String(field.caption));
            s.control = QLatin1String(field.head) + n + QLatin1String(field.tail);
            s.page = QStringLiteral("Easy2");
            s.kind = field.kind;
            s.widget = field.widget;
            // Mode and connect are OFF/ON choices. The four coordinates are numbers capped at 255
            // because each one is sent as a single byte.
            if (field.kind == K::Choice) {
                s.items = OFF_ON;
                s.max = 1;
            } else {
                s.max = 255;
            }
            // Only the first five bytes of a mask command are kept: class, code, mask number,
            // sub-command and store flag. Example: m = 1 gives {CLASS_WRITE, CODE_MASK, 1, 0x00,
            // 0x01}. WriteCommands appends the full shape and the position; WriteCommand does not.
            const Bytes whole = MaskShapeCommand(m, {}, 0);
            s.write = Bytes(whole.begin(), whole.begin() + 5);
            s.packing = Packing::MaskShape;
            // Reads mask m's reply and takes field f from byte 6 + f. The final true makes
            // ReadsFor also fetch the position read, which the MaskShape write needs.
            s.report = Report{{CLASS_READ, CODE_MASK, std::uint8_t(m)}, 6 + f, 1, false, true};
            s.mask = m;
            s.maskField = f;
            table.push_back(s);
        }
    }
    return table;
}

// One-shot commands that carry no setting value. Only position-save and position-load take a
// position, which ActionCommand appends; position-load is sent with the read class byte.
std::vector<Action> MakeActions()
{
    const std::uint8_t W = CLASS_WRITE;
    return {
        {QStringLiteral("rev-save"), QStringLiteral("Save"), QStringLiteral("RevSet"), {W, CODE_REVERSE, 0x06}, false,
         QStringLiteral("store the settings in the camera (the Rev group's Save)")},
        {QStringLiteral("one-push-wb"), QStringLiteral("Enter"), QStringLiteral("AWB"), {W, CODE_WHITE_BALANCE, 0x04}, false,
         QStringLiteral("one-push white balance (AWB's Enter)")},
        {QStringLiteral("one-push-af"), QStringLiteral("OnePushAF"), QStringLiteral("OnePushAF"), {W, CODE_LENS, 0x03}, false,
         QStringLiteral("one-push auto focus")},
        {QStringLiteral("preset-enter"), QStringLiteral("Enter"), QStringLiteral("PresetSet"), {W, CODE_PRESET, 0x00}, false,
         QStringLiteral("store the preset (Preset's Enter)")},
        {QStringLiteral("position-save"), QStringLiteral("Save"), QStringLiteral("PosSave"), {W, CODE_POSITION, 0x01}, true,
         QStringLiteral("store the lens position as position N (1 to 64)")},
        {QStringLiteral("position-load"), QStringLiteral("Load"), QStringLiteral("PosLoad"), {CLASS_READ, CODE_POSITION, 0x01}, true,
         QStringLiteral("move the lens to stored position N (1 to 64)")},
    };
}

// The length is checked before std::equal, so no more than `count` bytes are ever compared.
bool StartsWith(const std::uint8_t *bytes, int count, const Bytes &prefix)
{
    return int(prefix.size()) <= count && std::equal(prefix.begin(), prefix.end(), bytes);
}

// Big-endian 16-bit value from reply bytes k and k+1; for example 0x12, 0x34 gives 0x1234.
int Word(const Reply &r, int k)
{
    return r[std::size_t(k)] << 8 | r[std::size_t(k + 1)];
}

// Accepts decimal, "0x" hex and "-0x" hex, with the prefix matched case-insensitively and
// surrounding spaces trimmed. Example: "-0x10" gives -16. Empty text, other characters, or a value
// that does not fit an int make toInt fail, which returns nullopt.
std::optional<int> ParseNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
        value = -t.mid(3).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Two uppercase hex digits per row byte, 12 digits in all. Example: {0x0F, 0, 0, 0, 0, 0x80} gives
// "0F0000000080". Parse's Area case reads this same form back.
QString HexRows(const std::array<std::uint8_t, 6> &rows)
{
    QString text;
    for (std::uint8_t b : rows)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

// A function-local static, built once on first call with C++11's guarded initialization. Pointers
// returned by Find and ByControl therefore stay valid.
const std::vector<Setting> &Table()
{
    static const std::vector<Setting> table = MakeTable();
    return table;
}

const std::vector<Action> &Actions()
{
    static const std::vector<Action> actions = MakeActions();
    return actions;
}

// Linear search; returns the first setting with this key, or nullptr for an unknown key.
const Setting *Find(const QString &key)
{
    for (const Setting &s : Table())
        if (s.key == key)
            return &s;
    return nullptr;
}

// mark-x and mark-y have an empty control, so an empty query is refused here rather than returning
// mark-x.
const Setting *ByControl(const QString &control)
{
    if (control.isEmpty())
        return nullptr;
    for (const Setting &s : Table())
        if (s.control == control)
            return &s;
    return nullptr;
}

const Action *FindAction(const QString &key)
{
    for (const Action &a : Actions())
        if (a.key == key)
            return &a;
    return nullptr;
}

// Several actions share the caption "Enter" or "Save", but each has its own control, so matching
// on control is unambiguous.
const Action *ActionByControl(const QString &control)
{
    for (const Action &a : Actions())
        if (a.control == control)
            return &a;
    return nullptr;
}

// An unknown control gives an empty command. For actions that take a position, the number is
// appended as one byte, so 64 becomes 0x40; otherwise it is ignored.
Bytes ActionCommand(const QString &control, int number)
{
    const Action *a = ActionByControl(control);
    if (!a)
        return {};
    Bytes bytes = a->command;
    if (a->takesPosition)
        bytes.push_back(std::uint8_t(number));
    return bytes;
}

// Every key in table order, including the 24 generated mask keys.
QStringList Keys()
{
    QStringList keys;
    for (const Setting &s : Table())
        keys << s.key;
    return keys;
}

// blc and peak point at each other, as do alc and aes. Any other setting has no partner and gets
// nullptr.
const Setting *Partner(const Setting &setting)
{
    static const QHash<QString, QString> pairs{{QStringLiteral("blc"), QStringLiteral("peak")},
                                               {QStringLiteral("peak"), QStringLiteral("blc")},
                                               {QStringLiteral("alc"), QStringLiteral("aes")},
                                               {QStringLiteral("aes"), QStringLiteral("alc")}};
    const auto it = pairs.find(setting.key);
    return it == pairs.end() ? nullptr : Find(*it);
}

// The read whose reply holds the camera's current position at POSITION_BYTE; used by LoadReads,
// ReadsFor, Snapshot::position and, through it, mask writes.
Bytes PositionRead()
{
    return {CLASS_READ, CODE_POSITION, 0x00};
}

// 12 status blocks, the EEPROM word, the position, 4 masks, motion, power-on and comm: 21 reads,
// in the order ReadsFor keeps.
std::vector<Bytes> LoadReads()
{
    // The Easy load: the twelve status blocks and the white-balance lock word;
    // the Easy2 load: the position, the four masks there, motion, power-on, comm.
    std::vector<Bytes> reads;
    for (int block = 0; block < 12; ++block)
        reads.push_back({CLASS_READ, CODE_STATUS_BLOCK, std::uint8_t(block)});
    // No setting's report uses this read, so ReadsFor never selects it; only the full load fetches
    // it.
    reads.push_back({CLASS_READ, CODE_EEPROM, 0x01, 0x51});
    reads.push_back(PositionRead());
    for (int m = 0; m < 4; ++m)
        reads.push_back({CLASS_READ, CODE_MASK, std::uint8_t(m)});
    reads.push_back(MOTION_READ);
    reads.push_back(POWER_ON_READ);
    reads.push_back(COMM_READ);
    return reads;
}

// Keeps only the reads in LoadReads that at least one of the given settings needs, in LoadReads
// order. Example: {agc} yields just status block 5, while {title} yields blocks 0 to 3.
std::vector<Bytes> ReadsFor(const std::vector<const Setting *> &settings)
{
    std::vector<Bytes> reads;
    for (const Bytes &read : LoadReads()) {
        const bool needed = std::any_of(settings.begin(), settings.end(), [&](const Setting *s) {
            if (s->packing == Packing::Title) // the title spans blocks 0..3
                return read.size() == 3 && read[1] == CODE_STATUS_BLOCK && read[2] < TITLE_BLOCKS;
            // Mask fields need the position reply as well as their own mask read, because their
            // write resends the position.
            if (s->report.atPosition && read == PositionRead())
                return true;
            return s->report.read == read;
        });
        if (needed)
            reads.push_back(read);
    }
    return reads;
}

// nullopt when the snapshot has no reply to the position read.
std::optional<int> Snapshot::position() const
{
    const Reply *r = find(PositionRead());
    if (!r)
        return std::nullopt;
    return (*r)[POSITION_BYTE];
}

// Replies are keyed by the exact read-command bytes, so a read must match byte for byte.
const Reply *Snapshot::find(const Bytes &read) const
{
    const auto it = replies.find(read);
    return it == replies.end() ? nullptr : &it->second;
}

// Width 2 is big-endian and, when isSigned is set, is reinterpreted as int16. Example
// (phase-level): 0xFF, 0x00 gives 0xFF00, which is -256. Any other width reads a single byte; Area
// and Title values are decoded by Read itself.
int ReplyNumber(const Report &report, const std::uint8_t *reply)
{
    if (report.width == 2) {
        const int word = reply[report.byte] << 8 | reply[report.byte + 1];
        return report.isSigned ? int(std::int16_t(word)) : word;
    }
    return reply[report.byte];
}

std::optional<Value> Read(const Setting &setting, const Snapshot &snapshot)
{
    Value value;
    if (setting.packing == Packing::Title) {
        QString text;
        for (int block = 0; block < TITLE_BLOCKS; ++block) {
            const Reply *r = snapshot.find({CLASS_READ, CODE_STATUS_BLOCK, std::uint8_t(block)});
            if (!r)
                return std::nullopt;
            for (int j = 0; j < CODES_PER_PART; ++j)
                text += title::Decode(std::uint16_t(Word(*r, setting.report.byte + 2 * j)));
        }
        value.text = text;
        return value;
    }
    const Reply *r = snapshot.find(setting.report.read);
    if (!r)
        return std::nullopt;
    if (setting.kind == Kind::Area) {
        for (int k = 0; k < 6; ++k)
            value.rows[std::size_t(k)] = (*r)[std::size_t(setting.report.byte + k)];
        return value;
    }
    value.number = ReplyNumber(setting.report, r->data());
    // Any nonzero byte counts as on, so flags always come out as 0 or 1.
    if (setting.kind == Kind::Flag)
        value.number = value.number != 0;
    return value;
}

// Patches the cached reply so the snapshot reflects a write just sent, without reading it again;
// this matters for the MarkPosition and MaskShape writes, which copy unchanged fields from the
// snapshot. If the reply is missing, nothing happens. Width 2 mirrors ReplyNumber: -256 is stored
// as 0xFF, 0x00.
void Store(const Setting &setting, const Value &value, Snapshot &snapshot)
{
    if (setting.packing == Packing::Title)
        return; // no other write is built from it
    const auto it = snapshot.replies.find(setting.report.read);
    if (it == snapshot.replies.end())
        return;
    Reply &reply = it->second;
    const auto at = [&](int k) -> std::uint8_t & { return reply[std::size_t(setting.report.byte + k)]; };
    if (setting.kind == Kind::Area) {
        for (int k = 0; k < 6; ++k)
            at(k) = value.rows[std::size_t(k)];
    } else if (setting.report.width == 2) {
        at(0) = std::uint8_t((value.number >> 8) & 0xFF);
        at(1) = std::uint8_t(value.number & 0xFF);
    } else {
        at(0) = std::uint8_t(value.number & 0xFF);
    }
}

// A Choice number outside the item list is shown as a plain number. HexEdit numbers with a
// non-negative min become "0x" and four uppercase digits; toUpper also turns the prefix into "0X",
// which replace changes back. Example: focus 0x3ff gives "0x03FF". phase-level has min -256, so it
// is shown in decimal.
QString Format(const Setting &setting, const Value &value)
{
    switch (setting.kind) {
    case Kind::Choice:
        if (value.number >= 0 && value.number < setting.items.size())
            return setting.items.at(value.number);
        return QString::number(value.number);
    case Kind::Flag:
        return value.number ? QStringLiteral("on") : QStringLiteral("off");
    case Kind::Area:
        return HexRows(value.rows);
    case Kind::Text: {
        // The camera pads the title with spaces; they are not part of it.
        QString text = value.text;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }
    case Kind::Number:
        break;
    }
    if (setting.widget == Widget::HexEdit && setting.min >= 0)
        return QStringLiteral("0x%1").arg(value.number, 4, 16, QLatin1Char('0')).toUpper().replace(
            QLatin1String("0X"), QLatin1String("0x"));
    return QString::number(value.number);
}

// Text listing the valid inputs, used in Parse's error messages. Examples: zoom gives "0x1000 to
// 0x2508", agc gives "0 to 8", and title gives "up to 20 characters".
QString Allowed(const Setting &setting)
{
    switch (setting.kind) {
    case Kind::Choice:
        return setting.items.join(QLatin1String(", "));
    case Kind::Flag:
        return QStringLiteral("on, off");
    case Kind::Area:
        return QStringLiteral("12 hexadecimal digits, six row bytes of the 8 x 6 grid");
    case Kind::Text:
        return QStringLiteral("up to %1 characters").arg(setting.max);
    case Kind::Number:
        break;
    }
    if (setting.widget == Widget::HexEdit && setting.min >= 0) {
        Value low, high;
        low.number = setting.min;
        high.number = setting.max;
        return Format(setting, low) + QStringLiteral(" to ") + Format(setting, high);
    }
    return QStringLiteral("%1 to %2").arg(setting.min).arg(setting.max);
}

// Returns the value, or nullopt with `error` set. The message quotes the user's text as given, not
// trimmed.
std::optional<Value> Parse(const Setting &setting, const QString &text, QString &error)
{
    Value value;
    const QString t = text.trimmed();
    auto outOfRange = [&] {
        error = QStringLiteral("%1: '%2' is not allowed (%3)").arg(setting.key, text, Allowed(setting));
        return std::nullopt;
    };
    switch (setting.kind) {
    // Item names match first, case-insensitively, and an index is tried after them. Example for
    // white-balance: "awb" and "1" both give 1, while "2" is refused.
    case Kind::Choice: {
        for (int i = 0; i < setting.items.size(); ++i)
            if (setting.items.at(i).compare(t, Qt::CaseInsensitive) == 0) {
                value.number = i;
                return value;
            }
        const auto number = ParseNumber(t);
        if (!number || *number < 0 || *number >= setting.items.size())
            return outOfRange();
        value.number = *number;
        return value;
    }
    case Kind::Flag: {
        const QString l = t.toLower();
        if (l == QLatin1String("on") || l == QLatin1String("1") || l == QLatin1String("true"))
            value.number = 1;
        else if (l == QLatin1String("off") || l == QLatin1String("0") || l == QLatin1String("false"))
            value.number = 0;
        else
            return outOfRange();
        return value;
    }
    // Spaces and an optional 0x are removed first; the rest must be exactly 12 hex digits, the
    // form HexRows writes.
    case Kind::Area: {
        QString hex = t;
        hex.remove(QLatin1Char(' '));
        if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            hex = hex.mid(2);
        if (hex.size() != 12)
            return outOfRange();
        for (int k = 0; k < 6; ++k) {
            bool ok = false;
            const int b = hex.mid(2 * k, 2).toInt(&ok, 16);
            if (!ok)
                return outOfRange();
            value.rows[std::size_t(k)] = std::uint8_t(b);
        }
        return value;
    }
    // Uses the untrimmed text, because spaces count in a title. A character is accepted if it
    // decodes back to itself through the title codec, or if it encodes to the same code as a
    // space. The result is padded to 20 with spaces, which Format removes again.
    case Kind::Text: {
        if (text.size() > setting.max)
            return outOfRange();
        for (QChar c : text)
            if (title::Encode(QString(c), 1) != title::Encode(QStringLiteral(" "), 1)
                && title::Decode(title::Encode(QString(c), 1)) != c) {
                error = QStringLiteral("%1: the camera cannot show '%2'").arg(setting.key, QString(c));
                return std::nullopt;
            }
        value.text = text.leftJustified(TITLE_LENGTH, QLatin1Char(' '));
        return value;
    }
    case Kind::Number:
        break;
    }
    // Number range checks include both ends, min and max taken from the row.
    const auto number = ParseNumber(t);
    if (!number || *number < setting.min || *number > setting.max)
        return outOfRange();
    value.number = *number;
    return value;
}

// Word packing sends the low 16 bits big-endian, so negative values go out as two's complement:
// -256 gives 0xFF, 0x00. Any other packing appends only the low byte.
Bytes WriteCommand(const Setting &setting, int value)
{
    Bytes bytes = setting.write;
    if (setting.packing == Packing::Word) {
        const unsigned word = unsigned(value) & 0xFFFFu;
        bytes.push_back(std::uint8_t(word >> 8));
        bytes.push_back(std::uint8_t(word & 0xFF));
    } else {
        bytes.push_back(std::uint8_t(value & 0xFF));
    }
    return bytes;
}

// Both coordinates go in one command, each as 16 bits big-endian, after the write prefix that
// mark-x and mark-y share.
Bytes MarkPositionCommand(int x, int y)
{
    Bytes bytes = Find(QStringLiteral("mark-x"))->write;
    for (int v : {x, y}) {
        bytes.push_back(std::uint8_t((v >> 8) & 0xFF));
        bytes.push_back(std::uint8_t(v & 0xFF));
    }
    return bytes;
}

Bytes MaskShapeCommand(int mask, const std::array<int, 6> &shape, int position)
{
    // Sub-command 0x00 (the whole mask) with the store flag, as every mask row writes.
    Bytes bytes{CLASS_WRITE, CODE_MASK, std::uint8_t(mask & 0xFF), 0x00, 0x01};
    // Each shape value and the position are cut to one byte. With the default empty shape the six
    // values are zeros, which is how MakeTable gets just the prefix.
    for (int v : shape)
        bytes.push_back(std::uint8_t(v & 0xFF));
    bytes.push_back(std::uint8_t(position & 0xFF));
    return bytes;
}

// The setting's write prefix followed by the six row bytes.
Bytes AreaCommand(const Setting &setting, const std::array<std::uint8_t, 6> &rows)
{
    Bytes bytes = setting.write;
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Returns an empty vector when the snapshot lacks a reply this packing needs, so nothing is sent.
// Byte, Word and Rows settings need no snapshot.
std::vector<Bytes> WriteCommands(const Setting &setting, const Value &value, const Snapshot &current)
{
    switch (setting.packing) {
    case Packing::Byte:
    case Packing::Word:
        return {WriteCommand(setting, value.number)};
    case Packing::Rows:
        return {AreaCommand(setting, value.rows)};
    case Packing::Title: {
        std::vector<Bytes> parts;
        // Four commands, each made of the prefix, the part index and five big-endian codes. Encode
        // takes the 1-based character position: part 2 with j = 3 gives character 14.
        for (int part = 0; part < TITLE_BLOCKS; ++part) {
            Bytes bytes = setting.write;
            bytes.push_back(std::uint8_t(part));
            for (int j = 0; j < CODES_PER_PART; ++j) {
                const std::uint16_t code = title::Encode(value.text, CODES_PER_PART * part + j + 1);
                bytes.push_back(std::uint8_t(code >> 8));
                bytes.push_back(std::uint8_t(code & 0xFF));
            }
            parts.push_back(bytes);
        }
        return parts;
    }
    case Packing::MarkPosition: {
        const Setting *x = Find(QStringLiteral("mark-x"));
        const Setting *y = Find(QStringLiteral("mark-y"));
        // Both coordinates travel together, so changing one resends the other as the snapshot
        // holds it.
        const auto oldX = Read(*x, current), oldY = Read(*y, current);
        if (!oldX || !oldY)
            return {};
        return {MarkPositionCommand(&setting == x ? value.number : oldX->number,
                                    &setting == y ? value.number : oldY->number)};
    }
    case Packing::MaskShape: {
        const Reply *r = current.find(setting.report.read);
        const auto position = current.position();
        if (!r || !position)
            return {};
        std::array<int, 6> shape{};
        // The edited field takes the new value; the other five are copied from bytes 6 to 11 of
        // the mask reply, and the current position is appended.
        for (int f = 0; f < 6; ++f)
            shape[std::size_t(f)] = f == setting.maskField ? value.number : (*r)[std::size_t(6 + f)];
        return {MaskShapeCommand(setting.mask, shape, *position)};
    }
    }
    return {};
}

// Names a raw command for display, or returns empty when fewer than 2 bytes are given or no
// setting matches. Status-block reads are named directly. Mask, title and mark settings are
// skipped because their commands carry more than one value.
QString Describe(const std::uint8_t *bytes, int count)
{
    if (count < 2)
        return {};
    if (bytes[0] == CLASS_READ && bytes[1] == CODE_STATUS_BLOCK && count >= 3)
        return QStringLiteral("read status block %1").arg(bytes[2]);
    // The longest matching prefix names the setting (PEAK's prefix is part of its level's).
    const Setting *best = nullptr;
    for (const Setting &s : Table()) {
        if (s.packing == Packing::MaskShape || s.packing == Packing::Title || s.packing == Packing::MarkPosition)
            continue;
        // A read is matched against the write prefix with its class byte swapped to the read
        // class; bytes of any other class are skipped.
        Bytes prefix = s.write;
        if (bytes[0] == CLASS_READ)
            prefix[0] = CLASS_READ;
        else if (bytes[0] != CLASS_WRITE)
            continue;
        // A write must also contain its value bytes (2 for Word, 6 for Rows, otherwise 1) before
        // it matches. The longest matching prefix wins, and among equal lengths the earlier table
        // row is kept.
        const int valueBytes = s.packing == Packing::Word ? 2 : s.packing == Packing::Rows ? 6 : 1;
        const int needed = int(prefix.size()) + (bytes[0] == CLASS_WRITE ? valueBytes : 0);
        if (needed <= count && StartsWith(bytes, count, prefix) && (!best || best->write.size() < prefix.size()))
            best = &s;
    }
    if (!best)
        return {};
    if (bytes[0] == CLASS_READ)
        return QStringLiteral("read %1").arg(best->caption);
    const std::uint8_t *v = bytes + best->write.size();
    Value value;
    if (best->packing == Packing::Rows) {
        std::copy(v, v + 6, value.rows.begin());
    } else if (best->packing == Packing::Word) {
        const int word = v[0] << 8 | v[1];
        // Signed only when the setting allows negatives (phase-level), the same rule ReplyNumber
        // applies through isSigned.
        value.number = best->min < 0 ? int(std::int16_t(word)) : word;
    } else {
        value.number = v[0];
        if (best->kind == Kind::Flag)
            value.number = value.number != 0;
    }
    return QStringLiteral("write %1 = %2").arg(best->caption, Format(*best, value));
}

} // namespace h7q8::settings
