// The defect slot words and the cursor arithmetic as plain functions.

#include "defects/defectwords.h"

#include <QTest>

using namespace h7q8::defects;

class TestDefectWords : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin the field widths UnpackSlot keeps. H is the low 10 bits, so 0xFC12 gives 0x012.
    // V is the low 9 bits, with ON in bit 9, FIX in bit 10 and REV in bit 11. Bits 12-15 of the V
    // word are ignored: 0x5320 gives V 0x320 & 0x1FF = 0x120 with only ON set.
    void unpackDropsBitsBeyondEachField_data()
    {
        QTest::addColumn<int>("hWord");
        QTest::addColumn<int>("vWord");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<bool>("rev");
        QTest::newRow("H bits 10-15 dropped") << 0xFC12 << 0x0000 << 0x012 << 0 << false << false << false;
        QTest::newRow("all flags") << 0x0000 << 0x0E05 << 0 << 0x005 << true << true << true;
        QTest::newRow("ON only") << 0x03FF << 0x03FF << 0x3FF << 0x1FF << true << false << false;
        QTest::newRow("FIX only") << 0x0001 << 0x0400 << 1 << 0 << false << true << false;
        QTest::newRow("REV only") << 0x0001 << 0x0800 << 1 << 0 << false << false << true;
        QTest::newRow("cursor bits dropped") << 0x0123 << 0x5320 << 0x123 << 0x120 << true << false << false;
    }
    void unpackDropsBitsBeyondEachField()
    {
        QFETCH(int, hWord);
        QFETCH(int, vWord);
        // The table's ints are narrowed to std::uint16_t; every value here is below 0x10000, so
        // none is changed by the cast.
        const DefectSlot s = UnpackSlot(std::uint16_t(hWord), std::uint16_t(vWord));
        QTEST(int(s.h), "h");
        QTEST(int(s.v), "v");
        QTEST(s.on, "on");
        QTEST(s.fix, "fix");
        QTEST(s.rev, "rev");
    }

    // PackV is expected to cut V to its 9 bits before adding flags, so 0xFFFF packs to 0x01FF and
    // cannot set a flag bit. For "ON FIX, V 0101": 0x0101 | 0x0200 | 0x0400 = 0x0701.
    void packPutsFlagsInBits9To11_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<bool>("rev");
        QTest::addColumn<int>("word");
        QTest::newRow("plain") << 0x0040 << false << false << false << 0x0040;
        QTest::newRow("ON") << 0x0040 << true << false << false << 0x0240;
        QTest::newRow("FIX") << 0x0040 << false << true << false << 0x0440;
        QTest::newRow("REV") << 0x0040 << false << false << true << 0x0840;
        QTest::newRow("ON FIX, V 0101") << 0x0101 << true << true << false << 0x0701;
        QTest::newRow("V all ones stays in its field") << 0xFFFF << false << false << false << 0x01FF;
    }
    void packPutsFlagsInBits9To11()
    {
        QFETCH(int, v);
        QFETCH(bool, on);
        QFETCH(bool, fix);
        QFETCH(bool, rev);
        QTEST(int(PackV(std::uint16_t(v), on, fix, rev)), "word");
    }

    void packAndUnpackRoundTrip()
    {
        // The three low bits of the counter give all eight flag combinations. H 0x02A5 fits in 10
        // bits and V 0x0133 fits in 9 bits, so packing loses nothing and unpacking must return the
        // same slot.
        for (int flags = 0; flags < 8; ++flags) {
            const DefectSlot s{0x02A5, 0x0133, bool(flags & 1), bool(flags & 2), bool(flags & 4)};
            QCOMPARE(UnpackSlot(PackH(s.h), PackV(s)), s);
        }
        // PackH keeps only the low 10 bits.
        QCOMPARE(PackH(0xFFFF), std::uint16_t(0x03FF));
    }

    void cursorSelectionInBits12To15()
    {
        // The selection is the top nibble: 0x5320 >> 12 = 5. WithCursorSelection replaces only
        // that nibble and leaves the lower 12 bits (here 0x320) as they were.
        QCOMPARE(CursorSelection(0x5320), 5);
        QCOMPARE(CursorSelection(0x0FFF), 0);
        QCOMPARE(CursorSelection(0xF000), 15);
        QCOMPARE(WithCursorSelection(0x0320, 15), std::uint16_t(0xF320));
        QCOMPARE(WithCursorSelection(0xF320, 0), std::uint16_t(0x0320));
    }

    void eepromRows()
    {
        // Rows step two words from 0x00C0, so row 14 is 0x00C0 + 28 = 0x00DC. EepRowOf inverts
        // this. It gives -1 for an odd address (the row's V word), for an address past row 14
        // (0x00DE) and for one below the first row (0x00BE).
        QCOMPARE(EepHAddress(0), std::uint16_t(0x00C0));
        QCOMPARE(EepHAddress(14), std::uint16_t(0x00DC));
        QCOMPARE(EepRowOf(0x00C0), 0);
        QCOMPARE(EepRowOf(0x00DA), 13);
        QCOMPARE(EepRowOf(0x00DC), 14);
        QCOMPARE(EepRowOf(0x00C1), -1); // a V word
        QCOMPARE(EepRowOf(0x00DE), -1);
        QCOMPARE(EepRowOf(0x00BE), -1);
    }

    void workingTableWordOrder()
    {
        // Page 1 starts with V_C, then H_D.
        QCOMPARE(SlotOfWord(1 * WORDS_PER_PAGE), 2);
        QVERIFY(!IsHWord(1 * WORDS_PER_PAGE));
        QCOMPARE(SlotOfWord(1 * WORDS_PER_PAGE + 1), 3);
        QVERIFY(IsHWord(1 * WORDS_PER_PAGE + 1));
        QCOMPARE(SlotOfWord(TABLE_PAGES * WORDS_PER_PAGE - 1), 14);
    }

    void searchStartValues_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("tv");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        // SearchStartValues matches both status texts exactly. Any other pair, including a case
        // change or a trailing space, falls back to 0x000B/0x0007, the same values as Lo PAL. The
        // Lo NTSC H compares as 65533, so it comes back as an unsigned 16-bit word.
        QTest::newRow("Hi NTSC") << "Hi-Resolution" << "NTSC" << 0x000E << 0x0009;
        QTest::newRow("Hi PAL") << "Hi-Resolution" << "PAL" << 0x0010 << 0x000E;
        QTest::newRow("Lo NTSC") << "Lo-Resolution" << "NTSC" << 0xFFFD << 0x0003;
        QTest::newRow("Lo PAL") << "Lo-Resolution" << "PAL" << 0x000B << 0x0007;
        QTest::newRow("before any status") << "Resolution" << "TV" << 0x000B << 0x0007;
        QTest::newRow("exact text only") << "hi-resolution" << "NTSC " << 0x000B << 0x0007;
    }
    void searchStartValues()
    {
        QFETCH(QString, resolution);
        QFETCH(QString, tv);
        const auto [h, v] = SearchStartValues(resolution, tv);
        QTEST(int(h), "h");
        QTEST(int(v), "v");
    }

    void cursorMovesStayOnTheSensor()
    {
        // Results are clamped to 0..max, where max is CURSOR_X_MAX (1023) or CURSOR_Y_MAX (511):
        // 0x0300 + 1 ends at 511. The last two rows use extreme deltas to check that the sum does
        // not wrap.
        QCOMPARE(CursorMoved(0x03FE, 1, CURSOR_X_MAX), 0x03FF);
        QCOMPARE(CursorMoved(0x03FF, 1, CURSOR_X_MAX), 0x03FF);
        QCOMPARE(CursorMoved(3, -5, CURSOR_Y_MAX), 0);
        QCOMPARE(CursorMoved(1, -1, CURSOR_Y_MAX), 0);
        QCOMPARE(CursorMoved(0x0300, 1, CURSOR_Y_MAX), 511);
        QCOMPARE(CursorMoved(10, 0, CURSOR_Y_MAX), 10);
        QCOMPARE(CursorMoved(10, -2147483648LL, CURSOR_X_MAX), 0);
        QCOMPARE(CursorMoved(10, 2147483647LL, CURSOR_X_MAX), 1023);
    }

    void pictureMapping()
    {
        // PictureToSensor scales by the second argument over the third and truncates: 100 * 767 /
        // 200 = 383.5 gives 383 (0x017F). SensorToPicture goes back: 383 * 200 / 767 = 99.87 gives
        // 99. A zero span gives 0 instead of a division.
        QCOMPARE(PictureToSensor(100, 767, 200), 0x017F);
        QCOMPARE(PictureToSensor(75, 256, 150), 0x0080);
        QCOMPARE(SensorToPicture(0x017F, 767, 200), 99);
        QCOMPARE(SensorToPicture(0x0080, 256, 150), 75);
        QCOMPARE(PictureToSensor(100, 1, 200), 0);
        QCOMPARE(SensorToPicture(5, 0, 200), 0);
    }
};

// The functions under test need no widgets, so no QApplication is created.
QTEST_APPLESS_MAIN(TestDefectWords)
#include "tst_defectwords.moc"
