// The Kizu page as a technician drives it: the EEPROM defect table read in
// fifteen steps, the row writes and their four-character rule, the cursor
// selection, "Defect Read" and "Data Write", and Cancel releasing a stuck read.

#include "defects/kizupage.h"
#include "link/monitorlog.h"
#include "sim/defectcamera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// Command bytes 1..14 of every frame written since the last clear.
QList<QByteArray> sent(Tool &tool)
{
    // Reads what the fake line recorded since the last clearWrites, so each test clears before the
    // step it checks and earlier traffic never shows up in the list.
    return tool.line->commands(14);
}

// The window in service mode with the Kizu page loaded; the line's record cleared.
void start(Tool &tool)
{
    tool.window->show();
    // Runs the initial load to its end, so the commands recorded next belong to the Kizu page
    // alone.
    tool.finishLoad();
    // Set before showPage: the page switch below is expected to start the page's register reads,
    // which the next check looks for.
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    tool.showPage(PageKizu);
    // Only the first of the page's two register reads has gone out here; the second, 31 0A 40,
    // follows its reply, as pageLoadReadsTheTwoRegistersAndDisablesPanel6 checks.
    QCOMPARE(tool.line->commands(3).last(), Bytes("31 0A 01"));
    // Answers both register reads, leaving TransferStep at 0 so no read is pending when a test
    // begins.
    tool.finishLoad();
    QCOMPARE(tool.seq().TransferStep, 0);
    // Clears both records so each test sees only the writes and boxes its own steps cause.
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// Answers a pair read of the EEPROM table with the words (hWord, vWord).
void answerPair(Tool &tool, int hWord, int vWord)
{
    // The reply echoes bytes 4 and 5 of the last command, the two address bytes (00 and C0..DC for
    // a pair read), so the page takes it for the row it asked for; a reply with another address,
    // as in replyForAnotherAddressChangesNoRow, fills no row.
    const FrameStore &s = tool.link().store();
    // Each word goes high byte first: hWord 0x0123 and vWord 0x0040 give 01 23 00 40 after the
    // address.
    tool.answer({s.cmd(4), s.cmd(5), std::uint8_t(hWord >> 8), std::uint8_t(hWord), std::uint8_t(vWord >> 8),
                 std::uint8_t(vWord)});
}

// Returns nullptr when no child has that name, as findChild does, so a misspelt name fails at its
// first use.
template <class T> T *find(Tool &tool, const QString &name)
{
    return tool.window->findChild<T *>(name);
}

} // namespace

class TestKizuPage : public QObject
{
    Q_OBJECT
private slots:
    void pageLoadReadsTheTwoRegistersAndDisablesPanel6()
    {
        Tool tool;
        tool.finishLoad();
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        // Cleared after the Easy load and before the page switch, so commands(3) below holds only
        // the page's own reads.
        tool.line->clearWrites();
        tool.showPage(PageKizu);
        // Panel6 stays disabled from the page switch until both register reads are answered.
        QVERIFY(!tool.ctl<QWidget>("Panel6")->isEnabled());
        tool.finishLoad();
        QCOMPARE(tool.line->commands(3), (QList<QByteArray>{Bytes("31 0A 01"), Bytes("31 0A 40")}));
        QVERIFY(tool.ctl<QWidget>("Panel6")->isEnabled());
    }

    void eepReadSendsFifteenReadsInOrderAndNoRowWrite()
    {
        Tool tool;
        start(tool);
        // Starts the fifteen-step read of the defect table, one pair read per row, the rows at
        // EEPROM addresses C0, C2, … DC.
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        QList<QByteArray> expected;
        // Row k is read at 0xC0 + 2k, so k = 0 asks for C0 and k = 14 for DC; its reply carries H
        // word 0x0100 + k and V word 0x0040 + k, with 0x0200 added on odd rows, so row B (k = 1)
        // gets V 0x0241.
        for (int k = 0; k < 15; ++k) {
            expected << CommandBytes(QStringLiteral("31 36 12 00 %1").arg(0xC0 + 2 * k, 2, 16).toUpper().toLatin1().constData());
            QCOMPARE(sent(tool), expected); // each read only after the reply to the one before
            // Four-character texts on both edits: only EepReadActive keeps them from being written.
            answerPair(tool, 0x0100 + k, (0x0040 + k) | (k % 2 ? 0x0200 : 0));
        }
        // The last row's cursor bits (0) select COFF, which sends the selection as a click does.
        QCOMPARE(sent(tool).size(), 16);
        // Sixteen commands: the fifteen reads and, last, the cursor selection 21 36 18 00 for
        // COFF; there is no row write among them although every edit now holds four characters.
        QCOMPARE(sent(tool).last(), CommandBytes("21 36 18 00"));
        QVERIFY(find<QRadioButton>(tool, "COFF")->isChecked());
        // EepReadActive clears once the fifteenth reply is handled.
        QVERIFY(!tool.window->findChild<KizuPage *>()->EepReadActive);
        // Row A (k = 0) shows its H word 0x0100 as sent.
        QCOMPARE(find<QLineEdit>(tool, "AH")->text(), QStringLiteral("0100"));
        // Row B's V word 0x0241 shows as 0041: the 0x0200 bit checks BON instead, while even row A
        // leaves AON clear.
        QCOMPARE(find<QLineEdit>(tool, "BV")->text(), QStringLiteral("0041"));
        QVERIFY(find<QCheckBox>(tool, "BON")->isChecked());
        QVERIFY(!find<QCheckBox>(tool, "AON")->isChecked());
        // Row O is k = 14, so its H word is 0x0100 + 14 = 0x010E.
        QCOMPARE(find<QLineEdit>(tool, "OH")->text(), QStringLiteral("010E"));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void rowTwoOCursorBitsSelectTheCButton_data()
    {
        QTest::addColumn<int>("vWord");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("selection");
        // The top four bits of row O's V word choose the cursor button and are also the byte sent
        // in 21 36 18: 0x5320 gives 5, row E's button; 0x1000 gives 1 (A), 0xF000 gives 15 (O),
        // and 0 selects COFF.
        QTest::newRow("cursor 5: EC") << 0x5320 << "EC" << 5;
        QTest::newRow("cursor 1: AC") << 0x1000 << "AC" << 1;
        QTest::newRow("cursor 15: OC") << 0xF000 << "OC" << 15;
        QTest::newRow("cursor 0: COFF") << 0x0320 << "COFF" << 0;
    }
    void rowTwoOCursorBitsSelectTheCButton()
    {
        QFETCH(int, vWord);
        QFETCH(QString, button);
        QFETCH(int, selection);
        Tool tool;
        start(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        // Rows A to N get zero words; only the fifteenth reply, row O at DC, carries the words
        // under test.
        for (int k = 0; k < 14; ++k)
            answerPair(tool, 0, 0);
        // Cleared before the last reply, so the only write left to see is the cursor selection it
        // causes.
        tool.line->clearWrites();
        answerPair(tool, 0xFC12, vWord);
        QVERIFY(find<QRadioButton>(tool, button)->isChecked());
        // arg pads the selection to two uppercase hex digits, so 5 becomes 05 and 15 becomes 0F.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes(QStringLiteral("21 36 18 %1").arg(selection, 2, 16, QChar('0')).toUpper().toLatin1().constData())});
        // 0xFC12 shows as 0012: the bits above the H field are dropped.
        QCOMPARE(find<QLineEdit>(tool, "OH")->text(), QStringLiteral("0012"));
        if (vWord == 0x5320) {
            // 0x5320 without its cursor nibble and the 0x0200 ON bit leaves 0x0120; ON checks OON,
            // while the 0x0400 and 0x0800 bits, both clear here, would check OF and OR, as
            // boxClickWritesTheRowWithItsFlags shows.
            QCOMPARE(find<QLineEdit>(tool, "OV")->text(), QStringLiteral("0120"));
            QVERIFY(find<QCheckBox>(tool, "OON")->isChecked());
            QVERIFY(!find<QCheckBox>(tool, "OF")->isChecked());
            QVERIFY(!find<QCheckBox>(tool, "OR")->isChecked());
        }
    }

    void replyForAnotherAddressChangesNoRow()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        // The reply names address 00 C1 while the read asked for 00 C0, so rows A and B stay
        // empty.
        tool.answer({0x00, 0xC1, 0x01, 0x23, 0x00, 0x45});
        for (const char *name : {"AH", "AV", "BH", "BV"})
            QCOMPARE(find<QLineEdit>(tool, name)->text(), QString());
        QCOMPARE(sent(tool).last(), CommandBytes("31 36 12 00 C2")); // the chain goes on by its own address
    }

    void rowWriteOnlyWhenBothEditsHoldFourCharacters()
    {
        Tool tool;
        start(tool);
        auto *ah = find<QLineEdit>(tool, "AH");
        auto *av = find<QLineEdit>(tool, "AV");
        // AV gets four characters first; no write follows while AH is empty.
        QTest::keyClicks(av, "0040");
        QVERIFY(sent(tool).isEmpty()); // AH still empty
        QTest::keyClicks(ah, "012");
        QVERIFY(sent(tool).isEmpty());
        // The fourth character in AH completes both edits and the row goes out once: address 00
        // C0, then AH and AV as two words.
        QTest::keyClicks(ah, "3");
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 C0 01 23 00 40")});
        QTest::keyClicks(ah, "4"); // at most four characters
        QCOMPARE(ah->text(), QStringLiteral("0123"));
        // The refused fifth key changes no text, so the write count stays at one.
        QCOMPARE(sent(tool).size(), 1);
    }

    void boxClickWritesTheRowWithItsFlags()
    {
        Tool tool;
        start(tool);
        // Both edits are filled before BON is clicked; the writes these steps cause are cleared
        // before the check.
        find<QLineEdit>(tool, "BH")->setText(QStringLiteral("0010"));
        find<QLineEdit>(tool, "BV")->setText(QStringLiteral("0101"));
        QTest::mouseClick(find<QCheckBox>(tool, "BON"), Qt::LeftButton);
        tool.line->clearWrites();
        // Row B at C2: V 0x0101 with ON (0x0200) and F (0x0400) set goes out as 07 01.
        QTest::mouseClick(find<QCheckBox>(tool, "BF"), Qt::LeftButton);
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 C2 00 10 07 01")});
        tool.line->clearWrites();
        // R adds 0x0800, giving 0F 01, while ON and F stay set.
        QTest::mouseClick(find<QCheckBox>(tool, "BR"), Qt::LeftButton);
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 C2 00 10 0F 01")});
    }

    void textNotHexadecimalIsAllOnesInItsField()
    {
        Tool tool;
        start(tool);
        // NV is filled first, so the row is written when NH gets its fourth character.
        find<QLineEdit>(tool, "NV")->setText(QStringLiteral("0001"));
        // G is not a hex digit: the H field goes out as all ones, 03 FF, next to NV's 00 01, at
        // row N's address DA (0xC0 + 2·13).
        find<QLineEdit>(tool, "NH")->setText(QStringLiteral("12G4"));
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 DA 03 FF 00 01")});
    }

    void cursorButtonsSendTheSelection()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QRadioButton>(tool, "CC"), Qt::LeftButton);
        QTest::mouseClick(find<QRadioButton>(tool, "OC"), Qt::LeftButton);
        QTest::mouseClick(find<QRadioButton>(tool, "COFF"), Qt::LeftButton);
        // Each button's number is the byte sent: CC 03, OC 0F, COFF 00.
        QCOMPARE(sent(tool), (QList<QByteArray>{CommandBytes("21 36 18 03"), CommandBytes("21 36 18 0F"), CommandBytes("21 36 18 00")}));
        QVERIFY(!find<QRadioButton>(tool, "OC")->isChecked()); // one group with COFF
    }

    void defectReadShowsBothPositionsAndHoldsItsButton()
    {
        Tool tool;
        start(tool);
        auto *read = tool.ctl<QPushButton>("KizuRead");
        QTest::mouseClick(read, Qt::LeftButton);
        // Defect Read is the single command 31 36 02, and the button stays disabled until its
        // reply.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("31 36 02")});
        QVERIFY(!read->isEnabled());
        QTest::mouseClick(read, Qt::LeftButton); // cannot be pressed again
        QCOMPARE(sent(tool).size(), 1);
        // Ten reply bytes: x1 = 01 23, y1 = 00 44, then AA BB, which none of the four edits shows,
        // then x2 = 02 34 and y2 = 00 55.
        tool.answer({0x01, 0x23, 0x00, 0x44, 0xAA, 0xBB, 0x02, 0x34, 0x00, 0x55});
        QVERIFY(read->isEnabled());
        QCOMPARE(find<QLineEdit>(tool, "kin_x1")->text(), QStringLiteral("0123"));
        QCOMPARE(find<QLineEdit>(tool, "kin_y1")->text(), QStringLiteral("0044"));
        QCOMPARE(find<QLineEdit>(tool, "kin_x2")->text(), QStringLiteral("0234"));
        QCOMPARE(find<QLineEdit>(tool, "kin_y2")->text(), QStringLiteral("0055"));
    }

    void dataWriteNeedsAddressAndLine()
    {
        Tool tool;
        start(tool);
        auto *address = find<QComboBox>(tool, "KizuAddress");
        auto *line = find<QComboBox>(tool, "KizuLine");
        QCOMPARE(address->placeholderText(), QStringLiteral("Address"));
        QCOMPARE(line->placeholderText(), QStringLiteral("Line"));
        // Fifteen addresses, one per table row from A to O.
        QCOMPARE(address->count(), 15);
        // An address without a line choice sends nothing and copies nothing into row A.
        address->setCurrentIndex(0);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuWrite"), Qt::LeftButton);
        QVERIFY(sent(tool).isEmpty());
        QCOMPARE(find<QLineEdit>(tool, "AH")->text(), QString());
    }

    void dataWriteSendsOneWriteOfTheChosenPosition_data()
    {
        QTest::addColumn<QString>("rowV"); // what the row's V edit holds before
        // Both cases expect exactly one write, so the write must not hang on whether the V edit's
        // text changes when the position is copied in.
        QTest::newRow("V changes") << "0000";
        QTest::newRow("V already the copied text") << "0055";
    }
    void dataWriteSendsOneWriteOfTheChosenPosition()
    {
        QFETCH(QString, rowV);
        Tool tool;
        start(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuRead"), Qt::LeftButton);
        // Second position: x2 = 02 34, y2 = 00 55, the one Odd picks below.
        tool.answer({0x01, 0x23, 0x00, 0x44, 0x00, 0x00, 0x02, 0x34, 0x00, 0x55});
        // NON checked makes the copied V go out as 0x0055 | 0x0200 = 02 55.
        find<QCheckBox>(tool, "NON")->setChecked(true);
        find<QLineEdit>(tool, "NV")->setText(rowV);
        tool.line->clearWrites();
        find<QComboBox>(tool, "KizuAddress")->setCurrentIndex(13); // "2N"
        find<QComboBox>(tool, "KizuLine")->setCurrentIndex(1);     // "Odd"
        QTest::mouseClick(tool.ctl<QPushButton>("KizuWrite"), Qt::LeftButton);
        // One write to row N at DA, with H 02 34 and V 02 55.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 DA 02 34 02 55")});
        QCOMPARE(find<QLineEdit>(tool, "NH")->text(), QStringLiteral("0234"));
        auto *page = tool.window->findChild<KizuPage *>();
        // Both flags fall back after the write, so the next click starts afresh.
        QVERIFY(!page->DataWriteArmed && !page->DataWriteReady);
    }

    void dataWriteGoesOutWhileTheEepromReadRuns()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuRead"), Qt::LeftButton);
        // First position: x1 = 00 10, y1 = 00 22, the one Even picks below.
        tool.answer({0x00, 0x10, 0x00, 0x22, 0x00, 0x00, 0x00, 0x30, 0x00, 0x41});
        tool.line->clearWrites();
        // The table read starts; its first read (C0) stays unanswered, so EepReadActive holds.
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        QVERIFY(tool.window->findChild<KizuPage *>()->EepReadActive);
        find<QComboBox>(tool, "KizuAddress")->setCurrentIndex(2); // "2C", its edits empty
        find<QComboBox>(tool, "KizuLine")->setCurrentIndex(0);    // "Even"
        QTest::mouseClick(tool.ctl<QPushButton>("KizuWrite"), Qt::LeftButton);
        // Data Write goes out next to the pending read, to row C at C4 and without ON since CON is
        // clear, whereas typed edits write nothing while EepReadActive holds.
        QCOMPARE(sent(tool), (QList<QByteArray>{CommandBytes("31 36 12 00 C0"), CommandBytes("21 36 17 00 C4 00 10 00 22")}));
        QCOMPARE(find<QLineEdit>(tool, "CH")->text(), QStringLiteral("0010"));
        QCOMPARE(find<QLineEdit>(tool, "CV")->text(), QStringLiteral("0022"));
    }

    void vrevSendsTheRevCommand()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QCheckBox>(tool, "VRevKF"), Qt::LeftButton);
        QTest::mouseClick(find<QCheckBox>(tool, "VRevKF"), Qt::LeftButton);
        // Each click toggles the box and sends its state as the last byte: 01 on, 00 off.
        QCOMPARE(sent(tool), (QList<QByteArray>{CommandBytes("21 1D 04 01"), CommandBytes("21 1D 04 00")}));
    }

    void errorReplyShowsTheBoxAndStopsTheChain()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        // Row A is answered normally and fills AH.
        answerPair(tool, 0x0001, 0x0002);
        // Row B's reply is fed with 0x15 as feedReply's second argument, which the page treats as
        // an error.
        tool.feedReply("36 12 00 C2 00 03 00 04", 0x15);
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral(" Error ")});
        QCOMPARE(tool.dialogs.messages.first().caption, QStringLiteral("ERR"));
        // Only the two pair reads went out: the chain stops at the error.
        QCOMPARE(sent(tool).size(), 2);
        QCOMPARE(find<QLineEdit>(tool, "AH")->text(), QStringLiteral("0001"));
        // Row B keeps its empty edit; the failed reply's words 0003 and 0004 are not shown.
        QCOMPARE(find<QLineEdit>(tool, "BH")->text(), QString());
    }

    void cancelReleasesAStuckRead()
    {
        Tool tool;
        start(tool);
        auto *page = tool.window->findChild<KizuPage *>();
        // Two requests are out and neither is answered.
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuRead"), Qt::LeftButton);
        // Both replies lost: row edits write nothing, "Defect Read" waits.
        find<QLineEdit>(tool, "AH")->setText(QStringLiteral("0001"));
        // Both edits hold four characters, yet the write count stays at the two requests.
        find<QLineEdit>(tool, "AV")->setText(QStringLiteral("0002"));
        QCOMPARE(sent(tool).size(), 2);
        QVERIFY(page->EepReadActive);
        // Cancel clears EepReadActive and enables Defect Read again.
        QTest::mouseClick(tool.ctl<QPushButton>("CancelPush"), Qt::LeftButton);
        QVERIFY(!page->EepReadActive);
        QVERIFY(tool.ctl<QPushButton>("KizuRead")->isEnabled());
        tool.line->clearWrites();
        // A late pair reply after Cancel neither fills a row nor goes on reading.
        tool.feedReply("36 12 00 C2 00 07 00 08");
        QCOMPARE(find<QLineEdit>(tool, "BH")->text(), QString());
        QVERIFY(sent(tool).isEmpty());
        // With the read released, a change to row A writes it again, now with AV 0003.
        find<QLineEdit>(tool, "AV")->setText(QStringLiteral("0003"));
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 36 17 00 C0 00 01 00 03")});
    }

    void leavingThePageReleasesAStuckRead()
    {
        Tool tool;
        start(tool);
        auto *page = tool.window->findChild<KizuPage *>();
        QTest::mouseClick(tool.ctl<QPushButton>("KizuEEP_Read"), Qt::LeftButton);
        QTest::mouseClick(tool.ctl<QPushButton>("KizuRead"), Qt::LeftButton);
        // Switching pages clears EepReadActive as Cancel does.
        tool.showPage(PageEasy);
        QVERIFY(!page->EepReadActive);
        QVERIFY(ownEnabled(tool.ctl<QPushButton>("KizuRead"))); // the tabs wait for the Easy load
    }

    void theEepromTableAgainstTheSimulatedCamera()
    {
        ScriptedDialogs dialogs;
        auto *camera = new sim::SimTransport;
        // No delay per byte, so the simulated camera answers at once.
        camera->setMicrosecondsPerByte(0);
        auto &eeprom = camera->model().eeprom;
        // Rows as the camera keeps them: 2C on with FIX, 2O with the cursor on row 2C (3).
        for (int k = 0; k < 15; ++k) {
            eeprom[std::size_t(0xC0 + 2 * k)] = std::uint16_t(0x0100 + 7 * k);
            eeprom[std::size_t(0xC1 + 2 * k)] = std::uint16_t(0x0020 + k);
        }
        // Row C's V word: 0x0600 sets ON and F over position 0x0033.
        eeprom[0xC5] = 0x0600 | 0x0033;
        // Row O's V word: cursor 3 in the top bits, R (0x0800) and position 0x0001.
        eeprom[0xDD] = 0x3000 | 0x0801;
        TFH7Q3 window(camera, QStringLiteral("simulated camera"), &dialogs);
        window.show();
        // TransferStep back at 0 marks the end of a load; it is awaited after the Easy load and
        // again after the page's own load.
        auto loaded = [&window] { return window.sequencer().TransferStep == 0; };
        QTRY_VERIFY(loaded());
        window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
        window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageKizu);
        QTRY_VERIFY(loaded());
        auto *page = window.findChild<KizuPage *>();
        auto edit = [&window](const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); };
        auto box = [&window](const char *name) { return window.findChild<QCheckBox *>(QString::fromLatin1(name)); };

        // Every command the reading sends, as the camera gets it.
        MonitorLog line;
        // The log listens only during the table read, so it holds exactly the commands that read
        // caused.
        window.link().setMonitor(&line);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("KizuEEP_Read")), Qt::LeftButton);
        QVERIFY(page->EepReadActive);
        // QTRY_VERIFY runs the event loop until the fifteenth reply is handled.
        QTRY_VERIFY(!page->EepReadActive);
        window.link().setMonitor(nullptr);
        QCOMPARE(edit("AH")->text(), QStringLiteral("0100"));
        // 0x0633 shows as 0033, with CON and CF checked and CR clear.
        QCOMPARE(edit("CV")->text(), QStringLiteral("0033"));
        QVERIFY(box("CON")->isChecked());
        QVERIFY(box("CF")->isChecked());
        QVERIFY(!box("CR")->isChecked());
        QCOMPARE(edit("OH")->text(), QStringLiteral("0162"));
        QCOMPARE(edit("OV")->text(), QStringLiteral("0001"));
        QVERIFY(box("OR")->isChecked());
        // Cursor 3 from row O's word selects CC.
        QVERIFY(window.findChild<QRadioButton *>(QStringLiteral("CC"))->isChecked());
        // Reading wrote no row back: the camera got the 15 pair reads and, as
        // a click on the cursor button selected does, the cursor selection read.
        QList<QByteArray> sent, expected;
        // Only command entries are kept, each cut to bytes 1..14 of its frame, as sent() takes
        // them in the other tests.
        for (int i = 0; i < line.size(); ++i)
            if (line.at(i).kind == EntryKind::Command)
                sent << QByteArray(reinterpret_cast<const char *>(line.at(i).bytes.data()) + 1, 14);
        for (int row = 0; row < 15; ++row)
            expected << CommandBytes(QStringLiteral("31 36 12 00 %1").arg(0xC0 + 2 * row, 2, 16, QLatin1Char('0')));
        // The cursor selection for CC, 21 36 18 03, ends the list.
        expected << CommandBytes("21 36 18 03");
        QCOMPARE(sent, expected);
        // Both flag-carrying words are unchanged: the read wrote nothing back.
        QCOMPARE(eeprom[0xC5], std::uint16_t(0x0633));
        QCOMPARE(eeprom[0xDD], std::uint16_t(0x3801));

        // A typed position is written once both edits hold four characters.
        QLineEdit *bh = edit("BH");
        // Focus and select all so the typed text replaces BH's 0107 (row 1's H word) instead of
        // being refused after four characters.
        bh->setFocus();
        bh->selectAll();
        QTest::keyClicks(bh, QStringLiteral("02A5"));
        // The write reaches the EEPROM once the event loop runs: H at C2 becomes 0x02A5, while V
        // at C3 keeps row 1's 0x0021.
        QTRY_COMPARE(eeprom[0xC2], std::uint16_t(0x02A5));
        QCOMPARE(eeprom[0xC3], std::uint16_t(0x0021));
        QTest::mouseClick(box("BR"), Qt::LeftButton);
        // R adds 0x0800 to the V word.
        QTRY_COMPARE(eeprom[0xC3], std::uint16_t(0x0821));
        // The cursor selection goes into the 2O word's top bits only.
        QTest::mouseClick(window.findChild<QRadioButton *>(QStringLiteral("COFF")), Qt::LeftButton);
        // COFF clears cursor 3 from 0x3801, leaving 0x0801.
        QTRY_COMPARE(eeprom[0xDD], std::uint16_t(0x0801));

        // The camera's last finds, copied into row 2N.
        auto &dc = *camera->model().part<sim::DefectCamera>();
        // The defect camera part's odd-line find, read back through Defect Read as x2 and y2.
        dc.oddX = 0x0155;
        dc.oddY = 0x0077;
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("KizuRead")), Qt::LeftButton);
        QTRY_COMPARE(edit("kin_x2")->text(), QStringLiteral("0155"));
        QCOMPARE(edit("kin_y2")->text(), QStringLiteral("0077"));
        window.findChild<QComboBox *>(QStringLiteral("KizuAddress"))->setCurrentIndex(13);
        window.findChild<QComboBox *>(QStringLiteral("KizuLine"))->setCurrentIndex(1);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("KizuWrite")), Qt::LeftButton);
        // Row N's H at DA and V at DB take the find as it stands; NON is clear, so no flag bit
        // joins 0x0077.
        QTRY_COMPARE(eeprom[0xDA], std::uint16_t(0x0155));
        QCOMPARE(eeprom[0xDB], std::uint16_t(0x0077));
        QCOMPARE(edit("NH")->text(), QStringLiteral("0155"));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// Supplies main(), which runs each private slot as a test; the moc include below provides the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestKizuPage)
#include "tst_kizupage.moc"
