// The Debug page's rules as plain functions (hexadecimal fields, the masked
// step, the free command's digit pairing, the EEPROM spins, the dump and area
// table texts) and the simulated camera's memories that the page reaches.

#include "service/debuglogic.h"
#include "sim/cameramodel.h"
#include "sim/debugcamera.h"

#include <QTest>

#include <array>
#include <vector>

using namespace h7q8;
using namespace h7q8::debug;

namespace {

using Bytes14 = std::array<std::uint8_t, FREE_COMMAND_BYTES>;

// Wraps the 14-byte array from PairCommandDigits in a QByteArray so QTEST can compare it with the
// "bytes" column built by bytes14; all FREE_COMMAND_BYTES bytes are copied, trailing zeros
// included.
QByteArray toBytes(const Bytes14 &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size()));
}

// Hex text "21 0C" as 14 bytes, zero-filled.
QByteArray bytes14(const char *hex)
{
    QByteArray b = QByteArray::fromHex(hex);
    // The zero padding makes a short expectation such as "210C" (two bytes) equal to the full
    // 14-byte result, whose unused bytes are zero.
    b.resize(FREE_COMMAND_BYTES, '\0');
    return b;
}

using Frame = sim::CameraModel::FrameBytes;

// Command bytes 1.. from hex text.
Frame command(const char *hex)
{
    // QByteArray::fromHex skips the spaces, so "21 0C" and "210C" give the same bytes.
    const QByteArray b = QByteArray::fromHex(hex);
    // Byte 0 of the frame is left zero and the hex bytes fill from index 1 on; every byte not
    // given stays zero.
    Frame f{};
    for (int k = 0; k < b.size(); ++k)
        f[std::size_t(k + 1)] = std::uint8_t(b[k]);
    return f;
}

// Reply bytes 1..n of the camera's answer as hex text.
QByteArray ask(sim::CameraModel &camera, const char *hex, int n = 8)
{
    const Frame r = camera.answer(command(hex));
    // Skips reply byte 0 and shows n bytes from index 1, space separated and upper case, to match
    // the expectations; rows expecting a rejection compare only two bytes, such as "15 0F".
    return QByteArray(reinterpret_cast<const char *>(r.data() + 1), n).toHex(' ').toUpper();
}

} // namespace

class TestDebugLogic : public QObject
{
    Q_OBJECT
private slots:
    // FieldValue gives -1 for any text with a non-hex character, and the word and byte forms then
    // read 0xFFFF and 0xFF; the byte form keeps the low eight bits, so "12AB" gives 0xAB, and
    // empty text counts as 0.
    void fieldValuesAreHexadecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("byte");
        QTest::newRow("empty is 0") << "" << 0 << 0 << 0;
        QTest::newRow("upper") << "12AB" << 0x12AB << 0x12AB << 0xAB;
        QTest::newRow("lower") << "12ab" << 0x12AB << 0x12AB << 0xAB;
        QTest::newRow("two digits") << "7f" << 0x7F << 0x7F << 0x7F;
        QTest::newRow("not hex") << "12G4" << -1 << 0xFFFF << 0xFF;
        QTest::newRow("a space") << "12 4" << -1 << 0xFFFF << 0xFF;
        QTest::newRow("a design text") << "Data" << -1 << 0xFFFF << 0xFF;
    }
    void fieldValuesAreHexadecimal()
    {
        QFETCH(QString, text);
        QTEST(FieldValue(text), "value");
        QTEST(int(FieldWord(text)), "word");
        QTEST(int(FieldByte(text)), "byte");
    }

    // The step is the lowest set bit of the mask, and bits outside the mask are kept: 0x12F4 with
    // mask 0x00F0 up adds 0x10, the field goes from F to 0, and the result is 0x1204. With a split
    // mask a carry reaches the upper mask bit only through gap bits that are all set: 0x00FF plus
    // 1 reaches bit 8 (0x01FE), while 0x0001 plus 1 lands in bit 1, outside the mask, so it is
    // lost (0x0000).
    void maskedStepCountsTheFieldWithWrap_data()
    {
        QTest::addColumn<int>("data");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::newRow("F0 up") << 0x1234 << 0x00F0 << true << 0x1244;
        QTest::newRow("F0 down") << 0x1234 << 0x00F0 << false << 0x1224;
        QTest::newRow("F0 up wraps in the field") << 0x12F4 << 0x00F0 << true << 0x1204;
        QTest::newRow("F0 down wraps in the field") << 0x1204 << 0x00F0 << false << 0x12F4;
        QTest::newRow("mask 0 up changes nothing") << 0x1234 << 0x0000 << true << 0x1234;
        QTest::newRow("mask 0 down changes nothing") << 0x1234 << 0x0000 << false << 0x1234;
        QTest::newRow("whole word up wraps") << 0xFFFF << 0xFFFF << true << 0x0000;
        QTest::newRow("whole word down wraps") << 0x0000 << 0xFFFF << false << 0xFFFF;
        QTest::newRow("top bit alone") << 0x0001 << 0x8000 << true << 0x8001;
        QTest::newRow("top bit wraps") << 0x8001 << 0x8000 << true << 0x0001;
        QTest::newRow("split mask counts by its lowest bit") << 0x0000 << 0x0101 << true << 0x0001;
        QTest::newRow("split mask loses a carry into a gap") << 0x0001 << 0x0101 << true << 0x0000;
        QTest::newRow("split mask keeps the bits between") << 0x00FF << 0x0101 << true << 0x01FE;
    }
    void maskedStepCountsTheFieldWithWrap()
    {
        QFETCH(int, data);
        QFETCH(int, mask);
        QFETCH(bool, up);
        QTEST(int(MaskedStep(std::uint16_t(data), std::uint16_t(mask), up)), "result");
    }

    // Hex digits pair up into bytes, any other character separates, and a digit left alone becomes
    // one byte: "SendBuffer" keeps e, dB, ffe, so it gives 0E, DB, FF, 0E. An odd run pairs from
    // the left ("123" gives 12 03), and anything past the 14th byte is dropped.
    void freeCommandPairsDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pairs with spaces") << "21 0C 00 10" << bytes14("210C0010");
        QTest::newRow("pairs without separators") << "210C0010" << bytes14("210C0010");
        QTest::newRow("single digits") << "1 2" << bytes14("0102");
        QTest::newRow("a single digit ends the text") << "21 5" << bytes14("2105");
        QTest::newRow("odd run of digits") << "123" << bytes14("1203");
        QTest::newRow("any other character separates") << "2,1;0c-F" << bytes14("02010C0F");
        QTest::newRow("lower case") << "ab cd" << bytes14("ABCD");
        QTest::newRow("runs of separators") << "  21   0C  " << bytes14("210C");
        QTest::newRow("empty") << "" << bytes14("");
        QTest::newRow("only separators") << "xyz" << bytes14("");
        QTest::newRow("the design text") << "SendBuffer" << bytes14("0EDBFF0E");
        QTest::newRow("fourteen bytes") << "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"
                                        << bytes14("0102030405060708090A0B0C0D0E");
        QTest::newRow("digits beyond the 14th byte dropped")
            << "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10" << bytes14("0102030405060708090A0B0C0D0E");
        QTest::newRow("a single digit beyond the 14th byte dropped")
            << "0102030405060708090A0B0C0D0E7" << bytes14("0102030405060708090A0B0C0D0E");
    }
    void freeCommandPairsDigits()
    {
        QFETCH(QString, text);
        QTEST(toBytes(PairCommandDigits(text)), "bytes");
    }

    // The EEPROM addresses run from 0 to 0x3FF with wrap at both ends. A value outside that range,
    // including the -1 that FieldValue gives for non-hex text, goes to 0 when stepped up and to
    // 0x3FF when stepped down.
    void eepromAddressStepWraps_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::newRow("down from 0") << 0x000 << false << 0x3FF;
        QTest::newRow("up from 3FF") << 0x3FF << true << 0x000;
        QTest::newRow("up") << 0x123 << true << 0x124;
        QTest::newRow("down") << 0x123 << false << 0x122;
        QTest::newRow("up from beyond the EEPROM") << 0x1234 << true << 0x000;
        QTest::newRow("down from beyond the EEPROM") << 0x0400 << false << 0x3FF;
        QTest::newRow("up from a text that is not hex") << -1 << true << 0x000;
        QTest::newRow("down from a text that is not hex") << -1 << false << 0x3FF;
    }
    void eepromAddressStepWraps()
    {
        QFETCH(int, address);
        QFETCH(bool, up);
        QTEST(EepromAddressStep(address, up), "result");
    }

    void wordStepWrapsIn16Bits()
    {
        QCOMPARE(WordStep(0xFFFF, true), std::uint16_t(0x0000));
        QCOMPARE(WordStep(0x0000, false), std::uint16_t(0xFFFF));
        QCOMPARE(WordStep(0x1234, true), std::uint16_t(0x1235));
        QCOMPARE(WordStep(0x1234, false), std::uint16_t(0x1233));
    }

    // Each byte shows as two digits and a space, sixteen to a line, and the last line is not
    // padded. The number shown is the smaller of the bytes read and the count asked for, so 4 read
    // with 16 asked gives a single line of four bytes.
    void dumpShowsOnlyWhatWasRead_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << 16 << 16
                                  << QStringList{"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "};
        QTest::newRow("a short last line is not completed")
            << 24 << 24
            << QStringList{"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", "10 11 12 13 14 15 16 17 "};
        QTest::newRow("an odd count shows the bytes asked for") << 6 << 5 << QStringList{"00 01 02 03 04 "};
        QTest::newRow("never more than was read") << 4 << 16 << QStringList{"00 01 02 03 "};
        QTest::newRow("nothing") << 0 << 0 << QStringList{};
    }
    void dumpShowsOnlyWhatWasRead()
    {
        QFETCH(int, read);
        QFETCH(int, count);
        std::vector<std::uint8_t> bytes;
        // Each byte holds its own index, so the text shows which positions were printed.
        for (int i = 0; i < read; ++i)
            bytes.push_back(std::uint8_t(i));
        QTEST(RamDumpLines(bytes, count), "lines");
    }

    // Each started 16-byte line gets one address. The column ends at 0xFFFF, so 0xFFE0 with 0xFF
    // bytes gives only FFE0 and FFF0. A start below the RAM is still listed as typed.
    void addressColumnHasOneLinePerDumpLine_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << 0xEE00 << 0x10 << QStringList{"EE00"};
        QTest::newRow("a part line counts") << 0xEE00 << 0x18 << QStringList{"EE00", "EE10"};
        QTest::newRow("one byte") << 0xEE40 << 0x01 << QStringList{"EE40"};
        QTest::newRow("full lines") << 0xF000 << 0x40 << QStringList{"F000", "F010", "F020", "F030"};
        QTest::newRow("nothing") << 0xEE00 << 0 << QStringList{};
        QTest::newRow("below RAM, as typed") << 0x1000 << 0x10 << QStringList{"1000"};
        QTest::newRow("stops at the last address") << 0xFFE0 << 0xFF << QStringList{"FFE0", "FFF0"};
    }
    void addressColumnHasOneLinePerDumpLine()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QTEST(RamAddressLines(start, count), "lines");
    }

    void areaTableIsSixLinesOfEight()
    {
        std::array<std::uint16_t, AREA_VALUES> values{};
        // The row number goes in the high digit and the index in the low bits, so n = 9 gives
        // 0x1009; this makes a value placed in the wrong row or column show up in the compared
        // text.
        for (int n = 0; n < AREA_VALUES; ++n)
            values[std::size_t(n)] = std::uint16_t(0x1000 * (n / 8) + n);
        const QStringList lines = AreaTableLines(values);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("0000 0001 0002 0003 0004 0005 0006 0007 "));
        QCOMPARE(lines[1], QStringLiteral("1008 1009 100A 100B 100C 100D 100E 100F "));
        QCOMPARE(lines[5], QStringLiteral("5028 5029 502A 502B 502C 502D 502E 502F "));
    }

    void registerItemNamesItsRegister()
    {
        // Each item text must map back to its own index; a bare number or a name not in the list
        // gives -1.
        const QStringList &items = DspRegisterItems();
        QCOMPARE(items.size(), DSP_REGISTER_COUNT);
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(DspItemRegister(items[i]), i);
        QCOMPARE(DspItemRegister(QStringLiteral("4")), -1);
        QCOMPARE(DspItemRegister(QStringLiteral("x0 name")), -1);
    }

    // --- the simulated camera's part -------------------------------------

    void cameraRegisterWrittenWithoutStoreDoesNotSurviveReset()
    {
        sim::CameraModel camera;
        // Writes with 0A and 0B both change the live register value and echo it back.
        QCOMPARE(ask(camera, "21 0A 40 12 34", 5), QByteArray("A0 0A 40 12 34"));
        QCOMPARE(ask(camera, "21 0B 41 56 78", 5), QByteArray("A0 0B 41 56 78"));
        QCOMPARE(ask(camera, "21 0B 40 99 99", 5), QByteArray("A0 0B 40 99 99"));
        QCOMPARE(ask(camera, "21 0B 40 AA AA", 5), QByteArray("A0 0B 40 AA AA"));
        // A fresh model gives the power-on value of register 0x41, for comparison after the reset.
        const std::uint16_t before41 = sim::CameraModel().dsp[0x41];
        QCOMPARE(ask(camera, "31 0A 41", 5), QByteArray("A0 0A 41 56 78"));
        // F1 resets the model: register 0x40 returns to its last 0A write (1234, not AAAA), and
        // register 0x41, written only with 0B, returns to its power-on value.
        camera.answer(command("F1"));
        // 0x40 goes back to the value 0x0A stored, 0x41 to its power-on value.
        QCOMPARE(ask(camera, "31 0A 40", 5), QByteArray("A0 0A 40 12 34"));
        QCOMPARE(camera.dsp[0x41], before41);
        // The reset also clears the record of registers written without a store.
        QVERIFY(camera.part<sim::DebugCamera>()->unstoredRegisters.empty());
    }

    void cameraEepromWorkingCopyLastsUntilReset()
    {
        sim::CameraModel camera;
        camera.eeprom[0x123] = 0x1111;
        // A 0F write changes only the working copy, while the eeprom array keeps 0x1111 until a
        // reset brings the working value back to it.
        QCOMPARE(ask(camera, "21 0F 01 23 AB CD", 6), QByteArray("A0 0F 01 23 AB CD"));
        QCOMPARE(camera.eeprom[0x123], std::uint16_t(0x1111)); // the EEPROM itself is untouched
        QCOMPARE(ask(camera, "31 0C 01 23", 6), QByteArray("A0 0C 01 23 AB CD"));
        camera.answer(command("F1"));
        QCOMPARE(ask(camera, "31 0C 01 23", 6), QByteArray("A0 0C 01 23 11 11"));
        // A stored write ends the difference too.
        camera.answer(command("21 0F 01 23 22 22"));
        // A later 0C write to the same address replaces the 0F working value, so the read returns
        // 3333.
        camera.answer(command("21 0C 01 23 33 33"));
        QCOMPARE(ask(camera, "31 0C 01 23", 6), QByteArray("A0 0C 01 23 33 33"));
        // Address 0x400 is one past the last EEPROM word, so the write is rejected.
        QCOMPARE(ask(camera, "21 0F 04 00 00 01", 2), QByteArray("15 0F"));
    }

    void cameraSecondEepromSpace()
    {
        sim::CameraModel camera;
        // 5E reaches a second space with the same 0 to 0x3FF range as the EEPROM. A write there
        // leaves eeprom[0x3FF] at its fresh-model value, and 0x400 is rejected.
        QCOMPARE(ask(camera, "31 5E 00 10", 6), QByteArray("A0 5E 00 10 20 10"));
        QCOMPARE(ask(camera, "21 5E 03 FF BE EF", 6), QByteArray("A0 5E 03 FF BE EF"));
        QCOMPARE(ask(camera, "31 5E 03 FF", 6), QByteArray("A0 5E 03 FF BE EF"));
        QCOMPARE(ask(camera, "31 5E 04 00", 2), QByteArray("15 5E"));
        QCOMPARE(camera.eeprom[0x3FF], sim::CameraModel().eeprom[0x3FF]); // the first space is apart
    }

    void cameraRamReadsTwoBytesAndWritesOne()
    {
        sim::CameraModel camera;
        // A read returns two bytes from the address and the next one. A one-byte write at EE01
        // then shows up as the second byte of a read at EE00.
        QCOMPARE(ask(camera, "31 0D EE 00 01", 7), QByteArray("A0 0D EE 00 00 01 00"));
        QCOMPARE(ask(camera, "31 0D F1 3E 01", 7), QByteArray("A0 0D F1 3E 3E 3F 00"));
        QCOMPARE(ask(camera, "21 0D EE 01 5A", 5), QByteArray("A0 0D EE 01 5A"));
        QCOMPARE(ask(camera, "31 0D EE 00 01", 7), QByteArray("A0 0D EE 00 00 5A 00"));
        // At FFFF the byte past the end reads as 00. EDFE, below the lowest address accepted here,
        // is rejected for reading, and 1000 is rejected for writing.
        QCOMPARE(ask(camera, "31 0D FF FF 01", 7), QByteArray("A0 0D FF FF FF 00 00"));
        QCOMPARE(ask(camera, "31 0D ED FE 01", 2), QByteArray("15 0D"));
        QCOMPARE(ask(camera, "21 0D 10 00 01", 2), QByteArray("15 0D"));
    }

    void cameraAreaValues()
    {
        sim::CameraModel camera;
        // Indexes 00 to 2F answer with a 16-bit value, and 30 is rejected.
        QCOMPARE(ask(camera, "31 35 00", 5), QByteArray("A0 35 00 01 00"));
        QCOMPARE(ask(camera, "31 35 09", 5), QByteArray("A0 35 09 02 10"));
        QCOMPARE(ask(camera, "31 35 2F", 5), QByteArray("A0 35 2F 06 70"));
        QCOMPARE(ask(camera, "31 35 30", 2), QByteArray("15 35"));
    }

    void cameraOsdMotorsAndStores()
    {
        sim::CameraModel camera;
        auto *part = camera.part<sim::DebugCamera>();
        QVERIFY(part);
        // 0E 01 sets the 16-bit OSD value and 0E 00 the 8-bit one.
        QCOMPARE(ask(camera, "21 0E 01 12 AB", 5), QByteArray("A0 0E 01 12 AB"));
        QCOMPARE(ask(camera, "21 0E 00 7F", 4), QByteArray("A0 0E 00 7F"));
        QCOMPARE(part->osd16, std::uint16_t(0x12AB));
        QCOMPARE(part->osd8, std::uint8_t(0x7F));
        // 55 00 drives the zoom motor and 55 01 the focus motor. A nonzero speed counts as a start
        // and zero as a stop, so this sequence gives two starts and one stop. Selector 02 is
        // rejected.
        QCOMPARE(ask(camera, "21 55 00 02", 4), QByteArray("A0 55 00 02"));
        QCOMPARE(part->zoomMotor, std::uint8_t(2));
        camera.answer(command("21 55 01 01"));
        QCOMPARE(part->focusMotor, std::uint8_t(1));
        camera.answer(command("21 55 00 00"));
        QCOMPARE(part->zoomMotor, std::uint8_t(0));
        QCOMPARE(part->motorStarts, 2);
        QCOMPARE(part->motorStops, 1);
        QCOMPARE(ask(camera, "21 55 02 01", 2), QByteArray("15 55"));
        // 1E counts as a save, and 20 01 counts as a preset save.
        camera.answer(command("21 1E"));
        camera.answer(command("21 20 01"));
        QCOMPARE(part->saves, 1);
        QCOMPARE(part->presetSaves, 1);
        // The preset switch stays the model's own.
        camera.answer(command("21 20 02 01"));
        QCOMPARE(camera.preset, std::uint8_t(1));
        QCOMPARE(part->presetSaves, 1);
        // The reset also stops the focus motor that was left running.
        camera.answer(command("F1"));
        QCOMPARE(part->focusMotor, std::uint8_t(0));
    }
};

QTEST_GUILESS_MAIN(TestDebugLogic)
#include "tst_debuglogic.moc"
