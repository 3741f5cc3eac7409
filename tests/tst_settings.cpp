// The settings table as plain functions: the bytes each row writes, written
// out here by hand; the values read from literal camera replies; what a user
// may type for a value; and the names the line monitor gives frames.

#include "link/protocol.h"
#include "settings/settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace h7q8;
using namespace h7q8::settings;

namespace {

// Checks the settings table through its free functions. Parse turns user text into a Value, and
// WriteCommands builds command bytes from that Value plus a Snapshot of camera replies. Read and
// Format recover a value from replies, Store updates a Snapshot, and Describe names frames for the
// line monitor. FromHex, ToHex and ReplyOf convert between the literal hex used throughout and
// Bytes or Reply, and Current supplies the replies that writes needing other fields draw on.
// writeBytes_data records every key it covers, and everyRowHasALiteralCase compares that list with
// Keys(), so it must run after writeBytes.
Bytes FromHex(const char *hex)
{
    const QByteArray raw = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    return Bytes(raw.begin(), raw.end());
}

QString ToHex(const Bytes &bytes)
{
    // Produces upper-case, space-separated hex, the same form as the literal commands, so results
    // compare as strings.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()))
                                   .toHex(' ')
                                   .toUpper());
}

// Reply bytes 1.. as the camera sends them, stored from byte 0 as the client keeps them.
Reply ReplyOf(const char *hex)
{
    // Unset bytes stay zero. Byte 0 is always 0x02, the given bytes fill from byte 1, and anything
    // past the array's size is dropped.
    Reply r{};
    r[0] = 0x02;
    const Bytes bytes = FromHex(hex);
    for (std::size_t k = 0; k < bytes.size() && k + 1 < r.size(); ++k)
        r[k + 1] = bytes[k];
    return r;
}

// What a camera reported for the commands that carry more than their value.
Snapshot Current()
{
    // Replies are keyed by the bytes of the read command that fetched them, which is where a write
    // needing the camera's other fields looks for them.
    Snapshot s;
    // Status block 9: mark OFF, x 0x0100, y 0x0080, gamma, language.
    s.replies[FromHex("31 60 09")] = ReplyOf("A0 60 09 00 01 00 00 80 00 00 00 00 00 00 00");
    // Position 7; masks at it: mode, connect, h start, h end, v start, v end.
    s.replies[FromHex("31 52 00")] = ReplyOf("A0 52 00 07 00 00 00 00 00 00 00 00 00 00 00");
    // One reply per mask, each at position 07. Every mask write below keeps that mask's other
    // fields from here.
    s.replies[FromHex("31 57 00")] = ReplyOf("A0 57 00 07 00 01 00 0A 28 0A 28 00 00 00 00");
    s.replies[FromHex("31 57 01")] = ReplyOf("A0 57 01 07 00 00 01 32 50 0A 28 00 00 00 00");
    s.replies[FromHex("31 57 02")] = ReplyOf("A0 57 02 07 00 01 01 0A 28 32 50 00 00 00 00");
    s.replies[FromHex("31 57 03")] = ReplyOf("A0 57 03 07 00 00 00 32 50 32 50 00 00 00 00");
    return s;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    static QStringList &writeCases()
    {
        // Filled by writeBytes_data while QtTest fetches its rows, then read by
        // everyRowHasALiteralCase. It is static so the list outlives the data function.
        static QStringList keys;
        return keys;
    }

private slots:
    void writeBytes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("commands");
        auto row = [](const char *key, const char *value, QStringList commands) {
            // Each row records its key in writeCases as well as adding the test row, so the
            // coverage check sees it.
            writeCases() << QString::fromLatin1(key);
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromUtf8(value) << commands;
        };
        row("h-reverse", "on", {"21 1D 05 01"});
        row("v-reverse", "ON", {"21 1D 04 01"});
        row("posi-nega", "nega", {"21 1D 07 01"});
        row("select", "Frame", {"21 1A 04 01"});
        row("priority", "1", {"21 1A 05 01"});
        row("color", "auto", {"21 1B 07 02"});
        row("gamma", "type b", {"21 59 00 01"});
        row("freeze", "ON", {"21 1A 03 01"});
        row("initial", "OFF", {"21 49 00"});
        row("agc", "5", {"21 1A 01 05"});
        row("sens", "0x3", {"21 1A 02 03"});
        // Decimal 12 goes out as the single byte 0C.
        row("h-gain", "12", {"21 47 00 0C"});
        row("v-gain", "0", {"21 47 01 00"});
        row("phase", "ON", {"21 1C 00 01"});
        // A signed level takes two bytes: -20 is 0xFFEC in 16-bit two's complement, since 65536 -
        // 20 = 65516.
        row("phase-level", "-20", {"21 1C 01 FF EC"});
        row("white-balance", "AWB", {"21 1B 00 01"});
        row("atw-level", "7", {"21 1B 05 07"});
        row("awb-level", "1", {"21 1B 06 01"});
        row("red-gain", "2", {"21 1B 02 02"});
        row("blue-gain", "6", {"21 1B 03 06"});
        row("peak", "ON", {"21 48 00 00 01"});
        row("peak-level", "8", {"21 48 00 01 08"});
        row("alc", "FIX", {"21 48 01 00 01"});
        row("alc-auto-level", "3", {"21 48 01 01 00 03"});
        row("alc-fix-level", "5", {"21 48 01 01 01 05"});
        row("aes", "fix", {"21 48 02 00 01"});
        row("aes-auto-level", "2", {"21 48 02 01 00 02"});
        row("aes-fix-shutter", "1/500", {"21 48 02 01 01 03"});
        row("preset", "ON", {"21 20 02 01"});
        row("position-osd", "ON", {"21 52 03 01"});
        row("blc", "on", {"21 18 00 01"});
        row("blc-sens", "7", {"21 50 07"});
        row("blc-area", "0102040810FF", {"21 19 01 02 04 08 10 FF"});
        row("mark", "ON", {"21 56 00 01"});
        // mark-x writes both coordinates: x 0x120 as 01 20, followed by y 00 80 taken from block 9
        // of Current.
        row("mark-x", "0x120", {"21 56 01 01 20 00 80"});
        // 300 is 0x012C, written after x 01 00 from the snapshot.
        row("mark-y", "300", {"21 56 01 01 00 01 2C"});
        row("language", "Japanese", {"21 5B 00 02"});
        row("alarm", "64", {"21 51 40"});
        row("push-switch", "freeze", {"21 52 02 01"});
        row("zoom", "0x1800", {"21 45 00 18 00"});
        row("focus", "0x123", {"21 45 01 01 23"});
        row("auto-focus", "on", {"21 45 02 01"});
        row("zoom-af", "ON", {"21 5A 00 01"});
        row("zoom-speed", "4", {"21 45 05 04"});
        row("focus-speed", "1", {"21 45 07 01"});
        row("digital-zoom", "x4", {"21 45 06 02"});
        row("af-sleep", "ON", {"21 45 08 01"});
        row("zoom-mag", "ON", {"21 45 09 01"});
        // Four parts of five codes: 'A' 0x000A, 'B' 0x000B, '1' 0x0001, space 0x00FD.
        row("title", "AB 1", {"21 10 01 00 00 0A 00 0B 00 FD 00 01 00 FD", "21 10 01 01 00 FD 00 FD 00 FD 00 FD 00 FD",
                              "21 10 01 02 00 FD 00 FD 00 FD 00 FD 00 FD", "21 10 01 03 00 FD 00 FD 00 FD 00 FD 00 FD"});
        row("title-position", "Down", {"21 10 03 01"});
        row("motion-detection", "ON", {"21 5C 00 01"});
        row("motion-level", "MAX", {"21 5C 01 07"});
        row("motion-area", "000000000001", {"21 5C 02 00 00 00 00 00 01"});
        row("motion-time", "60sec", {"21 5C 03 02"});
        row("motion-osd", "on", {"21 5C 04 01"});
        row("motion-osd-position", "DOWN", {"21 5C 05 01"});
        row("blue-back", "ON", {"21 5D 00 01"});
        row("power-on-position", "ON", {"21 5D 01 01"});
        row("power-on-position-number", "12", {"21 5D 02 0C"});
        row("power-on-mask", "ON", {"21 5D 03 01"});
        row("power-on-mask-number", "5", {"21 5D 04 05"});
        row("color-bar", "ON", {"21 5D 05 01"});
        row("comm-id", "17", {"21 5F 00 11"});
        row("comm-mode", "1:N", {"21 5F 01 01"});
        // A mask field goes out with the mask's whole shape at the camera's position (7).
        row("mask1-mode", "OFF", {"21 57 00 00 01 00 00 0A 28 0A 28 07"});
        // Each mask row changes only its own field. Mode, connect and the four limits are copied
        // from that mask's reply in Current, with the position 07 last. mask1's reply has mode 01
        // and connect 00, so mode OFF gives 00 00 and connect ON gives 01 01.
        row("mask1-connect", "ON", {"21 57 00 00 01 01 01 0A 28 0A 28 07"});
        row("mask1-h-start", "1", {"21 57 00 00 01 01 00 01 28 0A 28 07"});
        row("mask1-h-end", "2", {"21 57 00 00 01 01 00 0A 02 0A 28 07"});
        row("mask1-v-start", "3", {"21 57 00 00 01 01 00 0A 28 03 28 07"});
        row("mask1-v-end", "4", {"21 57 00 00 01 01 00 0A 28 0A 04 07"});
        row("mask2-mode", "ON", {"21 57 01 00 01 01 01 32 50 0A 28 07"});
        row("mask2-connect", "OFF", {"21 57 01 00 01 00 00 32 50 0A 28 07"});
        // 255 is FF, the largest value a one-byte limit holds.
        row("mask2-h-start", "255", {"21 57 01 00 01 00 01 FF 50 0A 28 07"});
        row("mask2-h-end", "90", {"21 57 01 00 01 00 01 32 5A 0A 28 07"});
        row("mask2-v-start", "0", {"21 57 01 00 01 00 01 32 50 00 28 07"});
        // A limit may also be typed in hex: 0x10 goes out as 10.
        row("mask2-v-end", "0x10", {"21 57 01 00 01 00 01 32 50 0A 10 07"});
        row("mask3-mode", "OFF", {"21 57 02 00 01 00 01 0A 28 32 50 07"});
        row("mask3-connect", "OFF", {"21 57 02 00 01 01 00 0A 28 32 50 07"});
        row("mask3-h-start", "11", {"21 57 02 00 01 01 01 0B 28 32 50 07"});
        row("mask3-h-end", "41", {"21 57 02 00 01 01 01 0A 29 32 50 07"});
        row("mask3-v-start", "51", {"21 57 02 00 01 01 01 0A 28 33 50 07"});
        row("mask3-v-end", "81", {"21 57 02 00 01 01 01 0A 28 32 51 07"});
        row("mask4-mode", "ON", {"21 57 03 00 01 01 00 32 50 32 50 07"});
        row("mask4-connect", "ON", {"21 57 03 00 01 00 01 32 50 32 50 07"});
        row("mask4-h-start", "0", {"21 57 03 00 01 00 00 00 50 32 50 07"});
        row("mask4-h-end", "0", {"21 57 03 00 01 00 00 32 00 32 50 07"});
        row("mask4-v-start", "0", {"21 57 03 00 01 00 00 32 50 00 50 07"});
        row("mask4-v-end", "0", {"21 57 03 00 01 00 00 32 50 32 00 07"});
    }

    void writeBytes()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, commands);
        // Each row follows the path the tool takes: find the setting by key, parse the text, then
        // build commands against Current.
        const Setting *s = Find(key);
        QVERIFY2(s, qPrintable(key));
        QString error;
        const auto v = Parse(*s, value, error);
        QVERIFY2(v, qPrintable(error));
        QStringList got;
        // WriteCommands may return several commands, as for title, and all of them are compared in
        // order.
        for (const Bytes &b : WriteCommands(*s, *v, Current()))
            got << ToHex(b);
        QCOMPARE(got, commands);
    }

    // The literal cases above are the check of every row: a row added without one fails here.
    void everyRowHasALiteralCase()
    {
        // writeCases is filled only once writeBytes_data has run. When this test runs alone it
        // skips instead of reporting every key as missing.
        if (writeCases().isEmpty())
            QSKIP("runs after writeBytes");
        QStringList missing;
        for (const QString &key : Keys())
            if (!writeCases().contains(key))
                missing << key;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // The key list users read is the table's.
    void everyKeyIsDocumented()
    {
        // The source path is compiled in, so the check reads the document in the source tree. Each
        // setting must appear as a table row with its key and caption, while an action needs only
        // its key at the start of a cell.
        QFile doc(QStringLiteral(H7Q8_SOURCE_DIR "/docs/SETTINGS.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(doc.readAll());
        for (const Setting &s : Table())
            QVERIFY2(text.contains(QStringLiteral("| `%1` | %2 |").arg(s.key, s.caption)), qPrintable(s.key));
        for (const Action &a : Actions())
            QVERIFY2(text.contains(QStringLiteral("| `%1").arg(a.key)), qPrintable(a.key));
    }

    void keysAreStableNames()
    {
        // Lower-case words joined by single hyphens, starting with a letter.
        const QRegularExpression form(QStringLiteral("^[a-z][a-z0-9]*(-[a-z0-9]+)*$"));
        QSet<QString> seen, controls;
        for (const Setting &s : Table()) {
            QVERIFY2(form.match(s.key).hasMatch(), qPrintable(s.key));
            QVERIFY2(!seen.contains(s.key), qPrintable(s.key));
            seen << s.key;
            if (!s.control.isEmpty()) {
                QVERIFY2(!controls.contains(s.control), qPrintable(s.control));
                controls << s.control;
            }
            // ByControl must return the very table entry that owns a control. For settings without
            // a control, a lookup of - must find nothing.
            QCOMPARE(ByControl(s.control.isEmpty() ? QStringLiteral("-") : s.control),
                     s.control.isEmpty() ? nullptr : &s);
        }
    }

    // Values read out of literal replies, as a camera sends them.
    void readFromReplies_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        auto row = [](const char *name, const char *read, const char *reply, const char *key, const char *value) {
            QTest::newRow(name) << QString::fromLatin1(read) << QString::fromLatin1(reply)
                                << QString::fromLatin1(key) << QString::fromLatin1(value);
        };
        // One shared reply for status block 4; each row below reads a different setting out of the
        // same bytes.
        const char *block4 = "A0 60 04 00 18 3C 3C 18 00 01 07 02 03 05 00";
        row("blc-area", "31 60 04", block4, "blc-area", "00183C3C1800");
        row("white-balance", "31 60 04", block4, "white-balance", "AWB");
        row("atw-level", "31 60 04", block4, "atw-level", "7");
        row("awb-level", "31 60 04", block4, "awb-level", "2");
        row("red-gain", "31 60 04", block4, "red-gain", "3");
        row("blue-gain", "31 60 04", block4, "blue-gain", "5");
        const char *block5 = "A0 60 05 01 01 00 FF 00 FF EC 06 08 01 01 00";
        row("phase", "31 60 05", block5, "phase", "ON");
        // FF EC reads back as -20, the inverse of the write case.
        row("phase-level signed", "31 60 05", block5, "phase-level", "-20");
        row("blc-sens", "31 60 05", block5, "blc-sens", "6");
        row("agc", "31 60 05", block5, "agc", "8");
        row("sens", "31 60 05", block5, "sens", "1");
        row("freeze", "31 60 05", block5, "freeze", "ON");
        const char *block6 = "A0 60 06 01 02 01 03 04 00 05 06 07 08 3F 00";
        row("peak", "31 60 06", block6, "peak", "ON");
        row("aes-fix-shutter", "31 60 06", block6, "aes-fix-shutter", "1/4000");
        row("h-gain", "31 60 06", block6, "h-gain", "7");
        row("alarm", "31 60 06", block6, "alarm", "63");
        const char *block7 = "A0 60 07 18 00 17 F0 03 00 01 00 00 00 00 00";
        // Block 7 holds more than the zoom value; zoom is read from 18 00.
        row("zoom is the target", "31 60 07", block7, "zoom", "0x1800");
        const char *block8 = "A0 60 08 01 03 02 05 00 01 01 00 01 01 00 00";
        row("auto-focus", "31 60 08", block8, "auto-focus", "on");
        row("zoom-speed", "31 60 08", block8, "zoom-speed", "3");
        row("push-switch", "31 60 08", block8, "push-switch", "Freeze");
        row("zoom-af", "31 60 08", block8, "zoom-af", "ON");
        const char *block9 = "A0 60 09 01 02 10 01 08 00 00 01 02 00 00";
        // Here x is 0x0210 = 528 and y is 0x0108 = 264, from bytes 02 10 and 01 08.
        row("mark-x", "31 60 09", block9, "mark-x", "528");
        row("mark-y", "31 60 09", block9, "mark-y", "264");
        row("language", "31 60 09", block9, "language", "Japanese");
        const char *block10 = "A0 60 0A 00 01 01 05 01 23 01 20 01 00 00 00";
        row("color", "31 60 0A", block10, "color", "OFF");
        row("digital-zoom", "31 60 0A", block10, "digital-zoom", "x10");
        row("focus is the target", "31 60 0A", block10, "focus", "0x0123");
        row("af-sleep", "31 60 0A", block10, "af-sleep", "ON");
        const char *block11 = "A0 60 0B 40 00 00 01 01 00 01 00 01 00 00 00";
        row("v-reverse", "31 60 0B", block11, "v-reverse", "on");
        row("h-reverse", "31 60 0B", block11, "h-reverse", "off");
        row("blc", "31 60 0B", block11, "blc", "ON");
        row("initial", "31 60 0B", block11, "initial", "ON");
        row("title-position", "31 60 03", "A0 60 03 00 FD 00 FD 00 FD 00 FD 00 FD 01", "title-position", "Down");
        const char *motion = "A0 5C 00 01 07 FF 00 00 00 00 81 02 01 01 00";
        row("motion-detection", "31 5C 00 00", motion, "motion-detection", "ON");
        row("motion-level", "31 5C 00 00", motion, "motion-level", "MAX");
        row("motion-area", "31 5C 00 00", motion, "motion-area", "FF0000000081");
        row("motion-time", "31 5C 00 00", motion, "motion-time", "60sec");
        row("motion-osd", "31 5C 00 00", motion, "motion-osd", "on");
        row("motion-osd-position", "31 5C 00 00", motion, "motion-osd-position", "DOWN");
        const char *powerOn = "A0 5D 00 01 00 2A 01 03 01 00 00 00 00 00 00";
        row("blue-back", "31 5D 00 00", powerOn, "blue-back", "ON");
        row("power-on-position-number", "31 5D 00 00", powerOn, "power-on-position-number", "42");
        row("power-on-mask-number", "31 5D 00 00", powerOn, "power-on-mask-number", "3");
        row("color-bar", "31 5D 00 00", powerOn, "color-bar", "ON");
        const char *comm = "A0 5F 00 00 C8 01 00 00 00 00 00 00 00 00 00";
        // C8 is 200.
        row("comm-id", "31 5F 00", comm, "comm-id", "200");
        row("comm-mode", "31 5F 00", comm, "comm-mode", "1:N");
        // Read from the mask's own reply rather than a status block; h end there is 28, which is
        // 40.
        row("mask3-h-end", "31 57 02", "A0 57 02 07 00 01 01 0A 28 32 50 00 00 00 00", "mask3-h-end", "40");
    }

    void readFromReplies()
    {
        QFETCH(QString, read);
        QFETCH(QString, reply);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Setting *s = Find(key);
        QVERIFY(s);
        Snapshot snapshot;
        // Only this one reply is present, so Read must find it under the read command's bytes.
        snapshot.replies[FromHex(read.toLatin1().constData())] = ReplyOf(reply.toLatin1().constData());
        const auto v = Read(*s, snapshot);
        QVERIFY2(v, "the reply was not found");
        QCOMPARE(Format(*s, *v), value);
        // With no replies, Read returns nullopt rather than a default value.
        QCOMPARE(Read(*s, Snapshot{}), std::nullopt);
    }

    void titleSpansFourBlocks()
    {
        // The title's characters are spread over status blocks 0 to 3, and Read needs all four.
        Snapshot s;
        s.replies[FromHex("31 60 00")] = ReplyOf("A0 60 00 00 11 00 07 00 1A 00 08 00 FD");
        s.replies[FromHex("31 60 01")] = ReplyOf("A0 60 01 00 0C 00 0A 00 16 00 0E 00 1B");
        s.replies[FromHex("31 60 02")] = ReplyOf("A0 60 02 00 0A 00 FD 00 FD 00 FD 00 FD");
        const Setting *title = Find(QStringLiteral("title"));
        QCOMPARE(Read(*title, s), std::nullopt); // block 3 missing
        s.replies[FromHex("31 60 03")] = ReplyOf("A0 60 03 00 FD 00 FD 00 FD 00 FD 00 FD 00");
        QCOMPARE(Format(*title, *Read(*title, s)), QStringLiteral("H7Q8 CAMERA"));
    }

    void parsingValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        auto row = [](const char *name, const char *key, const char *text, bool ok, const char *shown) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(text) << ok
                                << QString::fromLatin1(shown);
        };
        // Captions match in any case and come back in the table's spelling. A number picks an item
        // by index, and white-balance has two items, so 2 is refused.
        row("caption any case", "white-balance", "awb", true, "AWB");
        row("item index", "white-balance", "0", true, "ATW");
        row("index past the items", "white-balance", "2", false, "");
        row("unknown caption", "white-balance", "auto", false, "");
        row("decimal", "agc", "8", true, "8");
        // Numbers may be given in hex; 0x08 shows as 8.
        row("hexadecimal", "agc", "0x08", true, "8");
        row("above range", "agc", "9", false, "");
        row("below range", "agc", "-1", false, "");
        row("not a number", "agc", "five", false, "");
        // phase-level accepts -256 but not 257.
        row("signed level", "phase-level", "-256", true, "-256");
        row("signed level past its range", "phase-level", "257", false, "");
        row("zoom below the optical range", "zoom", "0x0FFF", false, "");
        row("flag on", "h-reverse", "On", true, "on");
        row("flag 0", "h-reverse", "0", true, "off");
        row("flag other", "h-reverse", "2", false, "");
        row("area", "blc-area", "ff00ff00ff00", true, "FF00FF00FF00");
        row("area short", "blc-area", "FF00", false, "");
        row("area not hex", "blc-area", "GG0000000000", false, "");
        row("title", "title", "DOCK 3", true, "DOCK 3");
        row("title too long", "title", "ABCDEFGHIJKLMNOPQRSTU", false, "");
        // comm-id refuses 0 and accepts 239.
        row("comm id zero", "comm-id", "0", false, "");
        row("comm id top", "comm-id", "239", true, "239");
    }

    void parsingValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        const Setting *s = Find(key);
        QVERIFY(s);
        QString error;
        const auto v = Parse(*s, text, error);
        QCOMPARE(bool(v), accepted);
        if (v)
            QCOMPARE(Format(*s, *v), shown);
        else
            QVERIFY2(error.contains(key) && !error.isEmpty(), qPrintable(error));
    }

    // What a write stores is what a read of the same snapshot finds, and the next write builds on it.
    void aWriteStoredIsReadBack()
    {
        // Starts from Current so that writes of mark and mask fields have the other fields to
        // build on.
        Snapshot s = Current();
        QString error;
        for (const char *kv : {"mark-y=0x1F0", "mask2-h-end=90", "mask2-mode=ON"}) {
            const QStringList pair = QString::fromLatin1(kv).split(QLatin1Char('='));
            const Setting *setting = Find(pair[0]);
            const Value v = *Parse(*setting, pair[1], error);
            Store(*setting, v, s);
            // Each stored value must read back equal from the same snapshot.
            QCOMPARE(*Read(*setting, s), v);
        }
        const Setting *x = Find(QStringLiteral("mark-x"));
        // mark-x 2 now carries the stored y: x 00 02, then y 01 F0 from mark-y=0x1F0.
        QCOMPARE(ToHex(WriteCommands(*x, *Parse(*x, QStringLiteral("2"), error), s).front()),
                 QStringLiteral("21 56 01 00 02 01 F0"));
        const Setting *v = Find(QStringLiteral("mask2-v-end"));
        // After the two stores mask2 has mode 01 and connect 01, h start 32, h end 5A (90), v
        // start 0A, and v end 03 from this write.
        QCOMPARE(ToHex(WriteCommands(*v, *Parse(*v, QStringLiteral("3"), error), s).front()),
                 QStringLiteral("21 57 01 00 01 01 01 32 5A 0A 03 07"));
        Snapshot empty;
        // Storing an empty Value adds no reply to an empty snapshot.
        Store(*Find(QStringLiteral("agc")), Value{}, empty);
        QVERIFY(empty.replies.empty());
    }

    void commandsNeedingTheCameraWaitForIt()
    {
        QString error;
        const Setting *mask = Find(QStringLiteral("mask1-h-end"));
        // Without the mask's reply or block 9 there is nothing to build the whole command from, so
        // no command is produced.
        QVERIFY(WriteCommands(*mask, *Parse(*mask, QStringLiteral("5"), error), Snapshot{}).empty());
        const Setting *x = Find(QStringLiteral("mark-x"));
        QVERIFY(WriteCommands(*x, *Parse(*x, QStringLiteral("5"), error), Snapshot{}).empty());
    }

    void loadReadsAsThePagesLoad()
    {
        QStringList reads;
        for (const Bytes &b : LoadReads())
            reads << ToHex(b);
        QCOMPARE(reads, (QStringList{"31 60 00", "31 60 01", "31 60 02", "31 60 03", "31 60 04", "31 60 05",
                                     "31 60 06", "31 60 07", "31 60 08", "31 60 09", "31 60 0A", "31 60 0B",
                                     "31 0C 01 51", "31 52 00", "31 57 00", "31 57 01", "31 57 02", "31 57 03",
                                     "31 5C 00 00", "31 5D 00 00", "31 5F 00"}));
        // Only what the keys need, the position before a mask.
        QStringList some;
        for (const Bytes &b : ReadsFor({Find(QStringLiteral("agc")), Find(QStringLiteral("mask2-mode")),
                                        Find(QStringLiteral("title"))}))
            some << ToHex(b);
        // ReadsFor keeps the order of LoadReads. It gives agc's block 5, title's four blocks, and
        // for mask2 the position read 31 52 00 ahead of 31 57 01.
        QCOMPARE(some, (QStringList{"31 60 00", "31 60 01", "31 60 02", "31 60 03", "31 60 05", "31 52 00",
                                    "31 57 01"}));
    }

    void monitorNames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("named");
        auto row = [](const char *command, const char *named) {
            QTest::newRow(command) << QString::fromLatin1(command) << QString::fromUtf8(named);
        };
        row("21 1A 01 05", "write AGC = 5");
        row("31 1A 01", "read AGC");
        row("21 48 00 00 01", "write PEAK = ON");
        row("21 48 00 01 03", "write PEAK Level = 3");
        // The shutter name follows the item index: 02 names 1/250 here, while 03 was 1/500 in the
        // write cases.
        row("21 48 02 01 01 02", "write AES Fix = 1/250");
        row("21 1C 01 FF EC", "write Phase Level = -20");
        row("21 1D 05 01", "write HRev = on");
        row("21 19 00 18 3C 3C 18 00", "write BLC Area = 00183C3C1800");
        row("31 60 04", "read status block 4");
        // Frames that Describe cannot name come back as an empty string.
        row("21 0C 01 51 00 FF", "");
        row("21 1A", "");
    }

    void monitorNames()
    {
        QFETCH(QString, command);
        QFETCH(QString, named);
        const Bytes bytes = FromHex(command.toLatin1().constData());
        QCOMPARE(Describe(bytes.data(), int(bytes.size())), named);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
