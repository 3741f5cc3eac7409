// The camera data file on its own: the writer's exact bytes, the line splitter,
// the record parser, the replay of a whole file and the block image.

#include "service/camerafile.h"

#include <QTest>

using namespace h7q8;
using namespace h7q8::camerafile;

namespace {

// Gives n ASCII '0' characters: the padding that brings an expected record to thirty digits, for
// example twelve meaningful digits plus zeros(18).
QByteArray zeros(int n)
{
    return QByteArray(n, '0');
}

// Fills every address with (a * 0x0101) XOR 0x5A3C, truncated to 16 bits, since * binds tighter
// than ^. For a = 1 that is 0x0101 ^ 0x5A3C = 0x5B3D. Both bytes change from word to word, so a
// byte swap or an off-by-one address cannot go unseen.
Words sampleWords()
{
    Words w{};
    for (int a = 0; a < WORDS; ++a)
        w[std::size_t(a)] = std::uint16_t(a * 0x0101 ^ 0x5A3C);
    return w;
}

} // namespace

class TestCameraFile : public QObject
{
    Q_OBJECT

private slots:
    void wordRecord()
    {
        // A word record has twelve digits of kind, address and value, then eighteen zero digits to
        // make thirty, then CR LF: 30 + 2 = 32 bytes. Digits are upper case and zero-padded.
        QCOMPARE(FormatWordRecord(0x0010, 0x1234), QByteArray("210C00101234") + zeros(18) + "\r\n");
        QCOMPARE(FormatWordRecord(0x03FE, 0xABCD), QByteArray("210C03FEABCD") + zeros(18) + "\r\n");
        // An all-zero record keeps the full length, so leading zeros are never dropped.
        QCOMPARE(FormatWordRecord(0x0000, 0x0000).size(), LINE_SIZE);
    }

    void endRecord()
    {
        // The end record has the same 32-byte shape as a word record: two kind digits, 28 zeros
        // and CR LF.
        QCOMPARE(FormatEndRecord(), QByteArray("F1") + zeros(28) + "\r\n");
    }

    void wholeFile()
    {
        const Words words = sampleWords();
        const QByteArray file = FormatCameraFile(words);
        // 32768 = 1024 records of 32 bytes: the word records take up the first 1023 and the end
        // record takes the last.
        QCOMPARE(file.size(), 32768);
        QCOMPARE(file.size(), FILE_SIZE);
        // Record a starts at byte a * 32. Each one must match the single-record writer exactly, so
        // the whole-file writer cannot reorder or skip.
        for (int a = 0; a < FILE_WORDS; ++a)
            QCOMPARE(file.mid(a * 32, 32), FormatWordRecord(a, words[std::size_t(a)]));
        // Record 1022 (address 0x3FE) is rebuilt here without FormatWordRecord, so a mistake
        // shared by the writer and the loop above would still fail. The value is four upper-case
        // digits, padded on the left with '0'.
        QCOMPARE(file.mid(1022 * 32, 12), QByteArray("210C03FE") + QByteArray::number(words[0x3FE], 16).toUpper().rightJustified(4, '0'));
        QCOMPARE(file.right(32), FormatEndRecord());
        // No record of the word at 0x3FF.
        QVERIFY(!file.contains("210C03FF"));
        // Upper-case digits only.
        QCOMPARE(file, file.toUpper());
    }

    // Each row gives a line as the splitter hands it over, with the LF removed but any CR kept.
    // Column is the 1-based position of the first offending character and is 0 for an empty line.
    // Bytes are the fifteen values that a good record's thirty digits encode.
    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("text");     // the line without its LF
        QTest::addColumn<bool>("terminated");     // an LF ended it
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("bytes"); // the 15 values, when a record
        QTest::addColumn<int>("column");

        // 12 + 16 + 2 = 30 digits. The last value, 0x7F, checks that the fifteenth byte is decoded
        // too.
        const QByteArray rec = "210C00101234" + zeros(16) + "7F";
        const QByteArray recBytes = QByteArray::fromHex("210C0010123400000000000000007F");
        QTest::newRow("record with CR LF") << rec + "\r" << true << int(LineStatus::Record) << recBytes << 0;
        // An unterminated last line is accepted with or without its CR.
        QTest::newRow("last line without CR LF") << rec << false << int(LineStatus::Record) << recBytes << 0;
        QTest::newRow("last line with the CR alone") << rec + "\r" << false << int(LineStatus::Record) << recBytes
                                                     << 0;
        // Lower-case digits are read as the same values as upper case.
        QTest::newRow("lower case") << QByteArray("210c00ff0a0b") + zeros(16) + "ff\r" << true
                                    << int(LineStatus::Record)
                                    << QByteArray::fromHex("210C00FF0A0B00000000000000" "00FF") << 0;
        // Terminated by LF but with no CR before it, the line is refused at column 31, the first
        // place after the thirty digits.
        QTest::newRow("LF without CR") << rec << true << int(LineStatus::NotCrLf) << QByteArray() << 31;
        QTest::newRow("characters after the 30 digits") << rec + "xyz\r" << true << int(LineStatus::NotCrLf)
                                                        << QByteArray() << 31;
        QTest::newRow("a 31st digit") << rec + "0\r" << true << int(LineStatus::NotCrLf) << QByteArray() << 31;
        // With CR alone between lines the splitter gives both records as one text, and the
        // character after the thirty digits is CR, not the end of the line, so it is refused like
        // any other trailing text.
        QTest::newRow("lines ended by CR alone") << rec + "\r" + rec + "\r" << false << int(LineStatus::NotCrLf)
                                                 << QByteArray() << 31;
        // An empty terminated line is its own status, with no column, so a caller can treat it
        // apart from a broken record.
        QTest::newRow("empty") << QByteArray() << true << int(LineStatus::Empty) << QByteArray() << 0;
        // A lone CR holds no digits, so the line is short at column 1. For short lines the column
        // is always the digit count plus one: 29 digits give column 30 and 12 give column 13.
        QTest::newRow("CR only is a line cut short") << QByteArray("\r") << true << int(LineStatus::Short)
                                                     << QByteArray() << 1;
        QTest::newRow("29 digits") << rec.left(29) + "\r" << true << int(LineStatus::Short) << QByteArray() << 30;
        QTest::newRow("12 digits, no CR") << rec.left(12) << false << int(LineStatus::Short) << QByteArray() << 13;
        // The space is the fifth character, so column 5.
        QTest::newRow("a space among the digits") << QByteArray("210C 0101234") + zeros(17) + "\r" << true
                                                  << int(LineStatus::NotHex) << QByteArray() << 5;
        QTest::newRow("G in the data") << QByteArray("210C00101G34") + zeros(18) + "\r" << true
                                       << int(LineStatus::NotHex) << QByteArray() << 10;
        // Even unterminated, a first character that is not a digit is refused at column 1.
        QTest::newRow("0x1A first") << QByteArray("\x1A") << false << int(LineStatus::NotHex) << QByteArray() << 1;
    }
    void parseLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, terminated);
        QFETCH(int, status);
        QFETCH(QByteArray, bytes);
        QFETCH(int, column);
        const ParsedLine parsed = ParseLine(text, terminated);
        QCOMPARE(int(parsed.status), status);
        if (status == int(LineStatus::Record)) {
            // The record's bytes are viewed as RECORD_BYTES characters so they can be compared
            // with the expected hex-decoded array.
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(parsed.record.bytes.data()), RECORD_BYTES), bytes);
        } else {
            // A column is only checked for refused lines, and a refused line must leave the record
            // zero-filled.
            QCOMPARE(parsed.column, column);
            // Nothing of a refused line is given.
            for (std::uint8_t b : parsed.record.bytes)
                QCOMPARE(b, std::uint8_t(0));
        }
    }

    void recordFields()
    {
        // chopped(1) drops the LF, as the splitter would, and leaves the CR in place.
        const ParsedLine parsed = ParseLine(FormatWordRecord(0x02A5, 0xBEEF).chopped(1), true);
        QCOMPARE(int(parsed.status), int(LineStatus::Record));
        QVERIFY(parsed.record.isWord());
        QVERIFY(!parsed.record.isEnd());
        QCOMPARE(parsed.record.address(), 0x02A5);
        QCOMPARE(parsed.record.word(), std::uint16_t(0xBEEF));
        QVERIFY(ParseLine(FormatEndRecord().chopped(1), true).record.isEnd());
        // Formatting a parsed record gives back the writer's exact 32 bytes, so a parse and format
        // round trip loses nothing.
        QCOMPARE(FormatRecord(parsed.record), FormatWordRecord(0x02A5, 0xBEEF));
    }

    void lineErrorTexts()
    {
        // A short line reports its digit count, a non-hex character its 1-based column ('-' is
        // third in "21-C"), a missing CR LF its own text, and a good record an empty string.
        QCOMPARE(LineErrorText(3, ParseLine("210C", true)), QStringLiteral("line 3: 4 hexadecimal digits, 30 expected"));
        QCOMPARE(LineErrorText(7, ParseLine("21-C", true)), QStringLiteral("line 7: column 3 is not a hexadecimal digit"));
        QCOMPARE(LineErrorText(2, ParseLine(QByteArray("F1") + zeros(28), true)),
                 QStringLiteral("line 2: the 30 hexadecimal digits are not followed by CR LF"));
        QCOMPARE(LineErrorText(1, ParseLine(FormatEndRecord().chopped(1), true)), QString());
    }

    // The splitter cuts only at LF and keeps the CR in the text. pos moves past each LF, and
    // terminated says whether an LF ended the piece.
    void nextLine()
    {
        const QByteArray data = "AB\r\n\nCD\r\nEF";
        qsizetype pos = 0;
        QByteArrayView text;
        bool terminated = false;
        const QList<std::pair<QByteArray, bool>> expected = {
            {"AB\r", true}, {"", true}, {"CD\r", true}, {"EF", false}};
        for (const auto &[line, lf] : expected) {
            QVERIFY(NextLine(data, pos, text, terminated));
            QCOMPARE(text.toByteArray(), line);
            QCOMPARE(terminated, lf);
        }
        // Once pos reaches the end, it returns false and pos stays at data.size().
        QVERIFY(!NextLine(data, pos, text, terminated));
        QCOMPARE(pos, data.size());
        // Lines ended by CR alone are one line.
        pos = 0;
        // With no LF, the whole input is one unterminated line with its CRs inside it.
        QVERIFY(NextLine("AB\rCD\r", pos, text, terminated));
        QCOMPARE(text.toByteArray(), QByteArray("AB\rCD\r"));
        QVERIFY(!terminated);
    }

    void replayOfAWrittenFile()
    {
        const Words words = sampleWords();
        const Replay replay = ParseReplay(FormatCameraFile(words));
        QVERIFY(replay.ok);
        QVERIFY(replay.endRecord);
        // 1023 word records plus the end record.
        QCOMPARE(int(replay.records.size()), 1024);
        for (int a = 0; a < FILE_WORDS; ++a) {
            QCOMPARE(replay.records[std::size_t(a)].address(), a);
            QCOMPARE(replay.records[std::size_t(a)].word(), words[std::size_t(a)]);
        }
        QVERIFY(replay.records.back().isEnd());
        // ends[k] is the byte offset just past record k, so 32 for the first record and 32768, the
        // file size, for the end record.
        QCOMPARE(int(replay.ends.size()), 1024);
        for (int k = 0; k < 1024; ++k)
            QCOMPARE(replay.ends[std::size_t(k)], qsizetype(32 * (k + 1)));
    }

    // errorLine is the 1-based line of the refused line, or 0 when the replay is ok.
    void replayRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("endRecord");
        QTest::addColumn<int>("errorLine");
        const QByteArray r0 = FormatWordRecord(0, 0x1111), r1 = FormatWordRecord(1, 0x2222);
        const QByteArray end = FormatEndRecord();
        // The end record is kept and stops the replay, so r1 after it is never read.
        QTest::newRow("stops at the end record") << r0 + end + r1 << 2 << true << true << 0;
        // An empty line ends the replay without error, and nothing after it counts, not even the
        // end record.
        QTest::newRow("empty line ends it") << r0 + "\n" + r1 + end << 1 << true << false << 0;
        QTest::newRow("no end record") << r0 + r1 << 2 << true << false << 0;
        // left(30) is r1 without CR LF and left(31) keeps the CR: both are accepted as a last
        // line.
        QTest::newRow("last line without CR LF") << r0 + r1.left(30) << 2 << true << false << 0;
        QTest::newRow("last line with CR, no LF") << r0 + r1.left(31) << 2 << true << false << 0;
        // A bad line stops the replay with ok false, but the records before it stay in the result.
        QTest::newRow("short line stops it") << r0 + r1.left(20) + "\r\n" + end << 1 << false << false << 2;
        QTest::newRow("bad digit stops it") << r0 + "21!C" + zeros(26) + "\r\n" + end << 1 << false << false << 2;
        QTest::newRow("empty file") << QByteArray() << 0 << true << false << 0;
        QTest::newRow("lines ended by CR alone") << r0.left(31) + r1.left(31) + end.left(31) << 0 << false << false
                                                 << 1;
        QTest::newRow("LF alone") << r0 + r1.left(30) + "\n" + end << 1 << false << false << 2;
        QTest::newRow("characters after the digits") << r0 + r1.left(30) + " \r\n" + end << 1 << false << false
                                                     << 2;
        QByteArray thirtieth;
        for (int a = 0; a < 29; ++a)
            thirtieth += FormatWordRecord(a, 0x1111);
        QTest::newRow("bad in line 30") << thirtieth + "210C001D11X1" + zeros(18) + "\r\n" + end << 29 << false
                                        << false << 30;
    }
    void replayRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, records);
        QFETCH(bool, ok);
        QFETCH(bool, endRecord);
        QFETCH(int, errorLine);
        const Replay replay = ParseReplay(file);
        QCOMPARE(int(replay.records.size()), records);
        QCOMPARE(replay.ok, ok);
        QCOMPARE(replay.endRecord, endRecord);
        QCOMPARE(replay.errorLine, errorLine);
        // An error text is present exactly when the replay is not ok.
        QCOMPARE(replay.error.isEmpty(), ok);
    }

    // The image stores each word low byte first: word a goes to bytes 2a and 2a + 1.
    void blockImageOfAWrittenFile()
    {
        const Words words = sampleWords();
        const auto image = ParseBlockImage(FormatCameraFile(words));
        QVERIFY(image);
        for (int a = 0; a < FILE_WORDS; ++a) {
            QCOMPARE(ImageWord(*image, a), words[std::size_t(a)]);
            QCOMPARE((*image)[std::size_t(2 * a)], std::uint8_t(words[std::size_t(a)] & 0xFF));
            QCOMPARE((*image)[std::size_t(2 * a + 1)], std::uint8_t(words[std::size_t(a)] >> 8));
        }
        // The file gives no word at 0x3FF: it is an erased word, not anything earlier.
        QCOMPARE(ImageWord(*image, 0x3FF), NO_WORD);
    }

    // The block image reads a file by looser rules than the replay. The end record does not stop
    // it, 0x1A does, an unterminated last line is dropped, other record kinds are skipped, and
    // only the address and value fields must be present. given lists the addresses whose word must
    // be 0x1000 + address, and every other address must read NO_WORD.
    void blockImageRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QList<int>>("given");      // addresses whose word is 0x1000 + address
        QTest::addColumn<int>("errorLine");
        auto rec = [](int a) { return FormatWordRecord(a, std::uint16_t(0x1000 + a)); };
        const QByteArray end = FormatEndRecord();
        QTest::newRow("end record does not end it") << rec(1) + end + rec(2) << true << QList<int>{1, 2} << 0;
        QTest::newRow("0x1A ends it") << rec(1) + "\x1A" + rec(2) << true << QList<int>{1} << 0;
        // Unlike the replay, the block image drops the unterminated last line instead of taking
        // it.
        QTest::newRow("last line without CR LF dropped") << rec(1) + rec(2).left(30) << true << QList<int>{1} << 0;
        QTest::newRow("lower case") << rec(1) + rec(5).toLower() << true << QList<int>{1, 5} << 0;
        // A kind other than 210C is passed over without error.
        QTest::newRow("other kinds skipped") << QByteArray("310C00070000") + zeros(18) + "\r\n" + rec(3) << true
                                             << QList<int>{3} << 0;
        QTest::newRow("15th value ignored") << QByteArray("210C00041004") + zeros(16) + "FF\r\n" << true
                                            << QList<int>{4} << 0;
        // Twelve digits are enough, because nothing past the value field is read.
        QTest::newRow("only the fields it reads") << QByteArray("210C00061006\r\n") << true << QList<int>{6} << 0;
        QTest::newRow("address beyond the EEPROM") << rec(1) + "210C04001234" + zeros(18) + "\r\n" << false
                                                   << QList<int>{} << 2;
        QTest::newRow("data field cut short") << rec(1) + rec(2) + "210C000712\r\n" << false << QList<int>{} << 3;
        QTest::newRow("data field not hexadecimal") << QByteArray("210C0001XY34") + zeros(18) + "\r\n" << false
                                                    << QList<int>{} << 1;
        // The replay takes an empty line as the end, but here it is refused.
        QTest::newRow("empty line") << rec(1) + "\r\n" + rec(2) << false << QList<int>{} << 2;
        // No word at all: the image would erase the whole EEPROM.
        QTest::newRow("empty file") << QByteArray() << false << QList<int>{} << 0;
        QTest::newRow("only the end record") << end << false << QList<int>{} << 0;
        QTest::newRow("0x1A first") << "\x1A" + rec(1) + end << false << QList<int>{} << 0;
        QTest::newRow("lines ended by CR alone") << rec(1).chopped(1) + rec(2).chopped(1) + end.chopped(1) << false
                                                 << QList<int>{} << 0;
    }
    void blockImageRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, usable);
        QFETCH(QList<int>, given);
        QFETCH(int, errorLine);
        QString error;
        int line = 0;
        const auto image = ParseBlockImage(file, &error, &line);
        QCOMPARE(bool(image), usable);
        if (!usable) {
            QCOMPARE(line, errorLine);
            if (errorLine == 0)
                QCOMPARE(error, QStringLiteral("the file gives no EEPROM word"));
            else
                QVERIFY(error.startsWith(QStringLiteral("line %1: ").arg(errorLine)));
            return;
        }
        // Every address of WORDS is checked, so a stray word anywhere fails the row.
        for (int a = 0; a < WORDS; ++a)
            QCOMPARE(ImageWord(*image, a), given.contains(a) ? std::uint16_t(0x1000 + a) : NO_WORD);
    }
};

QTEST_GUILESS_MAIN(TestCameraFile)
#include "tst_camerafile.moc"
