// The CCD Defect page as a technician drives it: the working table read in six
// pages under suppression, the camera's defect search and its finds, and the
// manual editing of the slots with the cursor and the sensor picture.

#include "defects/ccddefectpage.h"
#include "sim/defectcamera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// Tests of the CCD Defect page, each driving one Tool (a main window on a recorded line) only
// through clicks, key presses and scripted replies, then checking the command frames the line
// recorded and the state of the page's controls. The helpers fix the order a test needs: start or
// startWith loads the page in service mode and clears the record, findAt places the cursor as a
// search reply would, and queuedLoadRunning puts the page into a running load so that its clicks
// are refused. sent() returns the record that every comparison reads. The last test uses the
// simulated camera's model in place of scripted replies and checks the page against the camera's
// own table.
QList<QByteArray> sent(Tool &tool)
{
    return tool.line->commands(14);
}

// The window in service mode with the CCD Defect page loaded; the line's record cleared.
void start(Tool &tool)
{
    tool.window->show();
    tool.finishLoad();
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    tool.showPage(PageCcdDefect);
    // Showing the page starts its own load, and this request is the last frame of it; finishLoad
    // answers it so TransferStep falls back to 0, which the tests take to mean the load has ended.
    QCOMPARE(tool.line->commands(3).last(), Bytes("31 0A 01"));
    tool.finishLoad();
    QCOMPARE(tool.seq().TransferStep, 0);
    // Clearing the record and the dialogs here means that sent() and tool.dialogs hold only what
    // the test itself causes after this point.
    tool.line->clearWrites();
    tool.dialogs.clear();
}

template <class T> T *find(Tool &tool, const QString &name)
{
    // Finds a child by object name anywhere in the window; findChild gives null when no child has
    // that name.
    return tool.window->findChild<T *>(name);
}

QCheckBox *box(Tool &tool, const QString &name)
{
    return find<QCheckBox>(tool, name);
}

QString edit(Tool &tool, const QString &name)
{
    // The slot and cursor fields hold four upper-case hex digits, for example "0123", so the tests
    // compare text rather than numbers.
    return find<QLineEdit>(tool, name)->text();
}

// The six pages of a working table: word w = base + w, with V_C = 0x0E05 and H_A = 0xFC12.
QList<QByteArray> tablePages()
{
    // Builds 30 big-endian words, five per page; words 2s and 2s+1 belong to slot s (A = 0), so
    // word 0 is H_A and word 5 is V_C.
    QList<QByteArray> pages;
    for (int p = 0; p < 6; ++p) {
        QByteArray data;
        for (int i = 0; i < 5; ++i) {
            const int w = 5 * p + i;
            // Even words get 0x0100 + w and odd words 0x0010 + w: word 28 (slot O's x) is 0x011C
            // and word 29 is 0x002D, which is what o_x and o_y must show after the load.
            int value = w % 2 == 0 ? 0x0100 + w : 0x0010 + w;
            if (w == 0)
                value = 0xFC12;
            if (w == 5)
                value = 0x0E05; // V_C
            // High byte first, so each page carries 10 data bytes after the two echo bytes that
            // the test adds.
            data.append(char(value >> 8)).append(char(value & 0xFF));
        }
        pages << data;
    }
    return pages;
}


// Shows the CCD Defect page in service mode and answers its load with the two
// registers: 0x01 (bit 14 Hi-Resolution) and 0x40 (bit 0 PAL).
void startWith(Tool &tool, int reg01, int reg40)
{
    tool.window->show();
    tool.finishLoad();
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    tool.showPage(PageCcdDefect);
    // Each register is answered high byte first; 0x4000 is bit 14 of register 0x01
    // (Hi-Resolution), and 0x0001 is bit 0 of register 0x40 (PAL).
    tool.answer({std::uint8_t(reg01 >> 8), std::uint8_t(reg01)});
    tool.answer({std::uint8_t(reg40 >> 8), std::uint8_t(reg40)});
    // With both answers in, the page's load has ended; the labels Resolution and TV now show the
    // decoded registers.
    QCOMPARE(tool.seq().TransferStep, 0);
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// Clicks item `index` of a radio group on its round button, where a user clicks.
void clickItem(RadioGroup *group, int index)
{
    QRadioButton *b = group->button(index);
    // x = 6 lands on the round indicator near the button's left edge, and the height / 2 puts the
    // click on its vertical middle.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// A load of this page that the queue released: it runs with the tabs and the
// defect panels enabled, so the user can click while the link refuses.
void queuedLoadRunning(Tool &tool)
{
    // The Easy page starts a load of its own, so the CCD Defect load asked for next has to wait in
    // the queue.
    tool.showPage(PageEasy);
    QVERIFY(tool.seq().TransferStep != 0);
    tool.showPage(PageCcdDefect);
    QCOMPARE(tool.seq().queueCount(), 1);
    // Answers each request until the queue releases the CCD Defect load; the cap of 64 ends the
    // loop, so the QCOMPARE below fails instead of the test hanging.
    for (int n = 0; n < 64 && tool.seq().CurrentLoadPage != PageCcdDefect; ++n)
        tool.answer();
    QCOMPARE(int(tool.seq().CurrentLoadPage), int(PageCcdDefect));
    // While a load runs, Trans_chk is false and the page refuses to send, yet its panels stay
    // enabled, so a test can click them.
    QVERIFY(!tool.seq().Trans_chk());
    QVERIFY(tool.ctl<QWidget>("Panel9")->isEnabled());
    tool.line->clearWrites();
}

BarTimer *autoTimer(Tool &tool)
{
    // The timer that the moves and picture clicks arm; when it fires, it sends the cursor position
    // for the selected slot. Its interval is 100 ms.
    return tool.window->findChild<BarTimer *>(QStringLiteral("kizu_auto_timer"));
}

QString slotName(const char *pattern, int slot)
{
    // Slot 0 to 14 becomes a letter from A to O: slotName("$_fix", 2) gives "c_fix", and
    // slotName("Defect_#", 14) gives "Defect_O".
    const QChar letter(char16_t(u'A' + slot));
    QString name = QString::fromLatin1(pattern);
    return name.replace(QLatin1Char('#'), letter).replace(QLatin1Char('$'), letter.toLower());
}

// The 45 slot boxes by family: the name pattern (# upper, $ lower letter) and the command code.
struct BoxFamily {
    const char *pattern;
    int code;
};
// The code is the third byte of the command that a box click sends: Defect_D gives 21 3A 03 03 01
// ..., and o_rev gives 21 3A 11 0E 01 ....
constexpr BoxFamily BOX_FAMILIES[] = {{"Defect_#", 0x03}, {"$_fix", 0x10}, {"$_rev", 0x11}};

QString hex(const QList<QByteArray> &frames)
{
    // Turns frames into one upper-case hex string split by " | ", so a failed comparison prints
    // readable frames instead of raw byte arrays.
    QStringList out;
    for (const QByteArray &f : frames)
        out << QString::fromLatin1(f.toHex(' ').toUpper());
    return out.join(QLatin1String(" | "));
}

// Places the cursor as a find does: "Next", answered with slot `slot` (1..15)
// at x, y; the line's record is cleared afterwards.
void findAt(Tool &tool, int slot, int x, int y, bool fix = false, bool rev = false)
{
    QTest::mouseClick(tool.ctl<QPushButton>("kizu_next"), Qt::LeftButton);
    // Next sends its command before any reply, and the reply below is read as the answer to it.
    QCOMPARE(tool.line->commands(3).last(), Bytes("21 3A 31"));
    // The reply's data: return code 0 (found), the slot number, x and y high byte first, then the
    // fix and rev flags as 0 or 1.
    tool.answer({0x00, std::uint8_t(slot), std::uint8_t(x >> 8), std::uint8_t(x), std::uint8_t(y >> 8),
                 std::uint8_t(y), std::uint8_t(fix), std::uint8_t(rev)});
    tool.line->clearWrites();
}

} // namespace

// Each test slot builds its own Tool, so no state carries from one test to the next; the groups
// cover the working table, the search, manual editing and a run against the simulated camera.
class TestCcdDefectPage : public QObject
{
    Q_OBJECT
private slots:
    // ---- the working table ---------------------------------------------------
    void tableLoadTicksBoxesAndSendsNothingElse()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        // The table read turns suppression on, so the boxes that the pages tick are not sent back
        // to the camera as edits.
        QVERIFY(tool.seq().SendSuppressed);
        const QList<QByteArray> pages = tablePages();
        QList<QByteArray> expected;
        for (int p = 0; p < 6; ++p) {
            // arg(0x40 + p, 2, 16) gives the page bytes 40 to 45, one request per page.
            expected << CommandBytes(QStringLiteral("31 3A %1").arg(0x40 + p, 2, 16));
            // Comparing after each page proves that each request goes out only after the reply to
            // the one before it.
            QCOMPARE(sent(tool), expected);
            // A page reply echoes 3A and its page byte, followed by the five words of that page.
            QByteArray r("\x3A", 1);
            r.append(char(0x40 + p)).append(pages[p]);
            tool.feedReply(r.toHex(' ').constData());
        }
        QCOMPARE(sent(tool), expected); // the boxes that changed sent nothing
        // The reply to page 0x45 ends the read and lifts suppression.
        QVERIFY(!tool.seq().SendSuppressed);
        QVERIFY(box(tool, "Defect_C")->isChecked());
        QVERIFY(box(tool, "c_fix")->isChecked());
        QVERIFY(box(tool, "c_rev")->isChecked());
        // Word 5, 0x0E05, gives y = 0005, and its upper bits tick Defect_C, c_fix and c_rev, as
        // the checks above expect.
        QCOMPARE(edit(tool, "c_y"), QStringLiteral("0005"));
        // Word 0, 0xFC12, keeps only its low ten bits for x: 0xFC12 & 0x03FF = 0x0012.
        QCOMPARE(edit(tool, "a_x"), QStringLiteral("0012")); // bits 10-15 dropped
        QCOMPARE(edit(tool, "o_x"), QStringLiteral("011C"));
        QCOMPARE(edit(tool, "o_y"), QStringLiteral("002D"));
        // Word 29, 0x002D, has none of the upper bits that 0x0E05 carries, so slot O stays
        // unticked even though its position is filled.
        QVERIFY(!box(tool, "Defect_O")->isChecked());
        QVERIFY(!find<QLineEdit>(tool, "a_x")->isEnabled());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void tableLoadRefusedWhileAPageLoadRuns()
    {
        Tool tool;
        start(tool);
        queuedLoadRunning(tool);
        // Load is clicked while the queued page load runs, so the link refuses the table read.
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        QVERIFY(sent(tool).isEmpty());
        // A refused read never turns suppression on, so later box clicks are not silenced.
        QVERIFY(!tool.seq().SendSuppressed);
        // The page's own load disables the hidden panel only.
        QVERIFY(!ownEnabled(find<QWidget>(tool, "Panel3")));
        QVERIFY(ownEnabled(find<QWidget>(tool, "Panel9")));
    }

    void errorReplyShowsTheBoxAndStopsTheRead()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        // Fed with 0x15, the page-0 reply counts as an error reply.
        tool.feedReply("3A 40 00 01 00 02", 0x15);
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral(" Error ")});
        QCOMPARE(tool.dialogs.messages.first().caption, QStringLiteral("ERR"));
        // Only the page-0 request was ever sent; the error stops the read before page 1.
        QCOMPARE(sent(tool).size(), 1);
        QCOMPARE(edit(tool, "a_x"), QString());
    }

    void cancelReleasesAStuckTableRead()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QPushButton>(tool, "kizu_load"), Qt::LeftButton);
        // Page 0 is answered, so the page-1 request is out and awaited while suppression is still
        // on.
        tool.feedReply("3A 40 00 01 00 02");
        QVERIFY(tool.seq().SendSuppressed); // the reply to page 1 is lost
        QVERIFY(!tool.seq().Trans_chk());
        // Cancel ends both the suppression and the busy state, so the page can send again.
        QTest::mouseClick(find<QPushButton>(tool, "CancelPush"), Qt::LeftButton);
        QVERIFY(!tool.seq().SendSuppressed);
        QVERIFY(tool.seq().Trans_chk());
        tool.line->clearWrites();
        // A late page neither goes on reading nor silences the page again.
        tool.feedReply("3A 41 00 05 00 06");
        QVERIFY(sent(tool).isEmpty());
        QVERIFY(!tool.seq().SendSuppressed);
    }

    // ---- the search -----------------------------------------------------------
    void startValuesFollowTheLabels_data()
    {
        // Each row sets the two label texts by hand and gives the start command it should produce.
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("tv");
        QTest::addColumn<QByteArray>("command");
        // Labels that match neither "Hi-Resolution" nor "NTSC" give the same command as
        // Lo-Resolution with PAL.
        QTest::newRow("before any status") << QStringLiteral("Resolution") << QStringLiteral("TV")
                                           << CommandBytes("21 3A 30 00 01 00 0B 00 07");
        QTest::newRow("hi ntsc") << QStringLiteral("Hi-Resolution") << QStringLiteral("NTSC")
                                 << CommandBytes("21 3A 30 00 01 00 0E 00 09");
        QTest::newRow("hi pal") << QStringLiteral("Hi-Resolution") << QStringLiteral("PAL")
                                << CommandBytes("21 3A 30 00 01 00 10 00 0E");
        QTest::newRow("lo ntsc") << QStringLiteral("Lo-Resolution") << QStringLiteral("NTSC")
                                 << CommandBytes("21 3A 30 00 01 FF FD 00 03");
        QTest::newRow("lo pal") << QStringLiteral("Lo-Resolution") << QStringLiteral("PAL")
                                << CommandBytes("21 3A 30 00 01 00 0B 00 07");
        // The texts are compared whole.
        QTest::newRow("hi with a space") << QStringLiteral("Hi-Resolution ") << QStringLiteral("NTSC")
                                         << CommandBytes("21 3A 30 00 01 FF FD 00 03");
        // Each text must match whole: a trailing space makes "Hi-Resolution " count as Lo, and a
        // lower-case "ntsc" counts as PAL.
        QTest::newRow("ntsc lower case") << QStringLiteral("Hi-Resolution") << QStringLiteral("ntsc")
                                         << CommandBytes("21 3A 30 00 01 00 10 00 0E");
    }
    void startValuesFollowTheLabels()
    {
        QFETCH(QString, resolution);
        QFETCH(QString, tv);
        QFETCH(QByteArray, command);
        Tool tool;
        // Both registers are zero, and the labels are then overwritten, so only the label texts
        // decide the values that the start command carries.
        startWith(tool, 0x0000, 0x0000);
        tool.ctl<QLabel>("Resolution")->setText(resolution);
        tool.ctl<QLabel>("TV")->setText(tv);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        // A single frame proves that Start sends only its own command, with nothing sent before
        // it.
        QCOMPARE(sent(tool), QList<QByteArray>{command});
    }

    void startValuesFromTheDecodedRegisters_data()
    {
        QTest::addColumn<int>("reg01");
        QTest::addColumn<int>("reg40");
        QTest::addColumn<QByteArray>("command");
        // These rows repeat the label table's results, so the decoded register bits reach the
        // start command by way of the labels they set.
        QTest::newRow("hi ntsc") << 0x4000 << 0x0000 << CommandBytes("21 3A 30 00 01 00 0E 00 09");
        QTest::newRow("hi pal") << 0x4000 << 0x0001 << CommandBytes("21 3A 30 00 01 00 10 00 0E");
        QTest::newRow("lo ntsc") << 0x0000 << 0x0000 << CommandBytes("21 3A 30 00 01 FF FD 00 03");
        QTest::newRow("lo pal") << 0x0000 << 0x0001 << CommandBytes("21 3A 30 00 01 00 0B 00 07");
    }
    void startValuesFromTheDecodedRegisters()
    {
        QFETCH(int, reg01);
        QFETCH(int, reg40);
        QFETCH(QByteArray, command);
        Tool tool;
        startWith(tool, reg01, reg40);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        QCOMPARE(sent(tool), QList<QByteArray>{command});
    }

    void startClearsEveryBoxSilentlyAndKeepsPositions()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // Slot B is found with fix and rev, and slot O with fix only, so boxes of all three
        // families are ticked before Start.
        findAt(tool, 2, 0x0123, 0x0045, true, true);
        findAt(tool, 15, 0x0300, 0x0100, true, false);
        QVERIFY(box(tool, "Defect_B")->isChecked());
        QVERIFY(box(tool, "b_rev")->isChecked());
        QVERIFY(box(tool, "o_fix")->isChecked());
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        // The 45 boxes cleared sent nothing: only the start command is on the line.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 3A 30 00 01 00 0E 00 09")});
        // Checks all 15 slots in each of the three families, naming the failing box in the
        // message.
        for (int s = 0; s < 15; ++s)
            for (const BoxFamily &f : BOX_FAMILIES)
                QVERIFY2(!box(tool, slotName(f.pattern, s))->isChecked(), qPrintable(slotName(f.pattern, s)));
        // Start clears only the boxes; the position fields of earlier finds stay.
        QCOMPARE(edit(tool, "b_x"), QStringLiteral("0123"));
        QCOMPARE(edit(tool, "o_y"), QStringLiteral("0100"));
        // The return code is cleared to no selection until the new search answers.
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), -1);
        // The silent clear lifts its own suppression when it ends.
        QVERIFY(!tool.seq().SendSuppressed);
    }

    void startRefusedStillClearsTheBoxes()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        findAt(tool, 4, 0x0010, 0x0020, true, true);
        // The running load makes the link refuse the start that follows.
        queuedLoadRunning(tool);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        QVERIFY(sent(tool).isEmpty());
        // The boxes are cleared even though the start command is refused.
        QVERIFY(!box(tool, "Defect_D")->isChecked());
        QVERIFY(!box(tool, "d_fix")->isChecked());
        QVERIFY(!box(tool, "d_rev")->isChecked());
        // "Return code" still shows the last find: no request went out.
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), 0);
    }

    void startEndsAStuckTableRead()
    {
        Tool tool;
        startWith(tool, 0x0000, 0x0000);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_load"), Qt::LeftButton);
        tool.feedReply("3A 40 00 01 00 02"); // the reply to page 1 never comes
        QVERIFY(tool.seq().SendSuppressed);
        tool.line->clearWrites();
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        // FF FD 00 03 is the Lo-Resolution with NTSC pair, because both registers were answered as
        // zero.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 3A 30 00 01 FF FD 00 03")});
        // Start ends the stuck read's suppression as well as sending.
        QVERIFY(!tool.seq().SendSuppressed);
    }

    void nextAndRetrySendTheirCommandAndClearTheReturnCode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("next") << QStringLiteral("kizu_next") << CommandBytes("21 3A 31");
        QTest::newRow("retry") << QStringLiteral("kizu_retry") << CommandBytes("21 3A 32");
    }
    void nextAndRetrySendTheirCommandAndClearTheReturnCode()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, command);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // A find of slot A leaves return code item 0 selected before the button is clicked.
        findAt(tool, 1, 0x0100, 0x0010, false, false);
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), 0);
        QTest::mouseClick(find<QPushButton>(tool, button), Qt::LeftButton);
        QCOMPARE(sent(tool), QList<QByteArray>{command});
        // Clicking either button clears the return code until its own reply arrives.
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), -1);
        // The boxes of the earlier find stay as they are.
        QVERIFY(box(tool, "Defect_A")->isChecked());
    }

    void aFindFillsTheSlotItNames_data()
    {
        QTest::addColumn<QString>("command");   // the button whose answer it is
        QTest::addColumn<QByteArray>("data");   // reply bytes 4..11
        QTest::addColumn<int>("returnCode");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<bool>("rev");
        // The rows cover all three buttons, the found and not-found codes, and slot numbers at and
        // beyond the last slot.
        QTest::newRow("start, slot C") << QStringLiteral("kizu_start") << Bytes("00 03 01 23 00 45 01 00") << 0
                                       << 2 << QStringLiteral("0123") << QStringLiteral("0045") << true
                                       << false;
        QTest::newRow("next, slot A, rev") << QStringLiteral("kizu_next") << Bytes("00 01 03 FF 01 FF 00 07")
                                           << 0 << 0 << QStringLiteral("03FF") << QStringLiteral("01FF")
                                           << false << true;
        QTest::newRow("retry, not found still fills") << QStringLiteral("kizu_retry")
                                                      << Bytes("01 05 02 00 00 10 01 01") << 1 << 4
                                                      << QStringLiteral("0200") << QStringLiteral("0010") << true
                                                      << true;
        // Return codes above 1 still show as item 1, and slot 0x0F selects item 14, the same item
        // as slot 0x20 in the next row.
        QTest::newRow("code past not found") << QStringLiteral("kizu_next") << Bytes("07 0F 00 01 00 02 00 00")
                                             << 1 << 14 << QStringLiteral("0001") << QStringLiteral("0002")
                                             << false << false;
        QTest::newRow("slot above 15 is O") << QStringLiteral("kizu_next") << Bytes("00 20 00 0A 00 0B 00 00")
                                            << 0 << 14 << QStringLiteral("000A") << QStringLiteral("000B")
                                            << false << false;
        // A find shows x and y with all 16 bits, unlike the table load, which keeps only the low
        // ten bits of x.
        QTest::newRow("whole 16 bits shown") << QStringLiteral("kizu_next") << Bytes("00 02 FC 12 FE 00 00 00")
                                             << 0 << 1 << QStringLiteral("FC12") << QStringLiteral("FE00")
                                             << false << false;
    }
    void aFindFillsTheSlotItNames()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, data);
        QFETCH(int, returnCode);
        QFETCH(int, selected);
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(bool, fix);
        QFETCH(bool, rev);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // A slot other than the find's, ticked before: the find leaves it alone.
        clickItem(tool.ctl<RadioGroup>("Kizu_abc"), 6);
        QTest::mouseClick(box(tool, "g_fix"), Qt::LeftButton);
        tool.line->clearWrites();
        QTest::mouseClick(find<QPushButton>(tool, command), Qt::LeftButton);
        // Exactly the one command of the clicked button went out.
        QCOMPARE(sent(tool).size(), 1);
        QByteArray r;
        // The reply repeats bytes 2 and 3 of the command just sent, so the page matches it to that
        // command; it is zero-padded to 15 bytes and then framed.
        r.append(char(0xA0)).append(char(tool.link().store().cmd(2))).append(char(tool.link().store().cmd(3)));
        r.append(data);
        r.resize(15, '\0');
        tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(r.constData()), 15)));
        // The boxes and the selection that the find changed add no frames to the record.
        QCOMPARE(sent(tool).size(), 1); // the boxes and the selection that changed sent nothing
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), returnCode);
        QCOMPARE(tool.ctl<RadioGroup>("Kizu_abc")->itemIndex(), selected);
        QCOMPARE(edit(tool, "kizu_rtn_x"), x);
        QCOMPARE(edit(tool, "kizu_rtn_y"), y);
        QCOMPARE(box(tool, "kizu_rtn_fix")->isChecked(), fix);
        QCOMPARE(box(tool, "kizu_rtn_rev")->isChecked(), rev);
        // The cursor fields take the same position as the return fields and the slot row.
        QCOMPARE(edit(tool, "kizu_ax"), x);
        QCOMPARE(edit(tool, "kizu_ay"), y);
        QVERIFY(box(tool, slotName("Defect_#", selected))->isChecked());
        QCOMPARE(edit(tool, slotName("$_x", selected)), x);
        QCOMPARE(edit(tool, slotName("$_y", selected)), y);
        QCOMPARE(box(tool, slotName("$_fix", selected))->isChecked(), fix);
        QCOMPARE(box(tool, slotName("$_rev", selected))->isChecked(), rev);
        // "Start" clears every box first; "Next" and "Retry" leave them.
        QCOMPARE(box(tool, "g_fix")->isChecked(), command != QLatin1String("kizu_start"));
        QVERIFY(!box(tool, "Defect_G")->isChecked());
        QCOMPARE(edit(tool, "g_x"), QString());
        QVERIFY(!tool.seq().SendSuppressed);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void aFindNamingNoSlotFillsNone()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_next"), Qt::LeftButton);
        // Slot 0 names no slot, yet the position still reaches the cursor fields.
        tool.answer({0x01, 0x00, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00});
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), 1);
        QCOMPARE(tool.ctl<RadioGroup>("Kizu_abc")->itemIndex(), -1);
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("0030"));
        for (int s = 0; s < 15; ++s) {
            QVERIFY(!box(tool, slotName("Defect_#", s))->isChecked());
            QCOMPARE(edit(tool, slotName("$_x", s)), QString());
        }
        // A move has no slot to go to: nothing is sent, the cursor moves on the screen.
        tool.line->clearWrites();
        // Moving right with no slot selected still arms the timer.
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_right"), Qt::LeftButton);
        autoTimer(tool)->fire();
        // The timer finds no selected slot, so it sends nothing, while the cursor still moved from
        // 0030 to 0031.
        QVERIFY(sent(tool).isEmpty());
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("0031"));
    }

    void nextKeepsEarlierFindsAndStartClearsThem()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // Two finds in two different slots, C and then A.
        findAt(tool, 3, 0x0100, 0x0020);
        findAt(tool, 1, 0x0200, 0x0030);
        QVERIFY(box(tool, "Defect_C")->isChecked());
        QVERIFY(box(tool, "Defect_A")->isChecked());
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_start"), Qt::LeftButton);
        QVERIFY(!box(tool, "Defect_C")->isChecked());
        QVERIFY(!box(tool, "Defect_A")->isChecked());
    }

    void anErrorReplyToASearchShowsTheBox()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_next"), Qt::LeftButton);
        // The reply is fed as an error; its data would name slot B at 0100, 0010 if it were
        // decoded.
        tool.feedReply("3A 31 00 02 01 00 00 10 00 00", 0x15);
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral(" Error ")});
        QCOMPARE(tool.dialogs.messages.first().caption, QStringLiteral("ERR"));
        // None of the error reply's data reaches the return code, the slot boxes or the cursor.
        QCOMPARE(tool.ctl<RadioGroup>("kizu_rtn")->itemIndex(), -1);
        QVERIFY(!box(tool, "Defect_B")->isChecked());
        QCOMPARE(edit(tool, "kizu_ax"), QString());
    }

    void repliesToTheEditingWritesAreNotDecoded()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(box(tool, "Defect_B"), Qt::LeftButton);
        // Ticking Defect_B sends the box command with slot index 01 and tick state 01.
        QCOMPARE(sent(tool), QList<QByteArray>{CommandBytes("21 3A 03 01 01 00 00 00 00 00 01")});
        // The echo of the box command, shaped like a find, changes nothing.
        tool.answer({0x00, 0x05, 0x01, 0x00, 0x00, 0x10, 0x01, 0x01});
        QCOMPARE(tool.ctl<RadioGroup>("Kizu_abc")->itemIndex(), 0);
        QVERIFY(!box(tool, "Defect_E")->isChecked());
        QCOMPARE(edit(tool, "kizu_rtn_x"), QString());
    }

    void adjustSetSendsTheChosenItem()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        auto *adjust = tool.ctl<RadioGroup>("AdjustSet");
        // No adjust item is chosen when the page loads.
        QCOMPARE(adjust->itemIndex(), -1);
        clickItem(adjust, 1);
        tool.answer();
        clickItem(adjust, 0);
        tool.answer();
        // The last byte is the index of the clicked item: item 1 sends 01, then item 0 sends 00.
        QCOMPARE(sent(tool), (QList<QByteArray>{CommandBytes("21 36 05 01"), CommandBytes("21 36 05 00")}));
        QCOMPARE(adjust->itemIndex(), 0);
    }

    // ---- manual editing ------------------------------------------------------
    void everySlotBoxSendsItsCommand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("ticked");
        QTest::addColumn<QByteArray>("cleared");
        // 3 families × 15 slots make 45 rows, named after the boxes.
        for (const BoxFamily &f : BOX_FAMILIES)
            for (int s = 0; s < 15; ++s) {
                const QString name = slotName(f.pattern, s);
                // %1 takes the family code and %2 the slot index in two hex digits; %3 is left for
                // the tick state, which is filled below.
                const QString bytes = QStringLiteral("21 3A %1 %2 %3 00 00 00 00 00 01")
                                          .arg(f.code, 2, 16, QLatin1Char('0'))
                                          .arg(s, 2, 16, QLatin1Char('0'));
                // The same template gives 01 for ticking and 00 for clearing.
                QTest::newRow(qPrintable(name)) << name << CommandBytes(bytes.arg(QStringLiteral("01")))
                                                << CommandBytes(bytes.arg(QStringLiteral("00")));
            }
    }
    void everySlotBoxSendsItsCommand()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, ticked);
        QFETCH(QByteArray, cleared);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(box(tool, name), Qt::LeftButton);
        // The first click is answered so that the link is free for the second.
        tool.answer();
        QTest::mouseClick(box(tool, name), Qt::LeftButton);
        QCOMPARE(hex(sent(tool)), hex({ticked, cleared}));
    }

    void boxCommandsOfTheExamples()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(box(tool, "Defect_D"), Qt::LeftButton);
        tool.answer();
        QTest::mouseClick(box(tool, "o_rev"), Qt::LeftButton);
        tool.answer();
        QTest::mouseClick(box(tool, "o_rev"), Qt::LeftButton);
        // The examples show the code and slot bytes: Defect_D is 03 03, and o_rev is 11 0E for
        // both its tick and its clear.
        QCOMPARE(sent(tool), (QList<QByteArray>{CommandBytes("21 3A 03 03 01 00 00 00 00 00 01"),
                                                CommandBytes("21 3A 11 0E 01 00 00 00 00 00 01"),
                                                CommandBytes("21 3A 11 0E 00 00 00 00 00 00 01")}));
    }

    void boxClickWhileRefusedStaysOnScreenOnly()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        queuedLoadRunning(tool);
        // The refused click still toggles the box on screen.
        QTest::mouseClick(box(tool, "e_fix"), Qt::LeftButton);
        QVERIFY(box(tool, "e_fix")->isChecked());
        QVERIFY(sent(tool).isEmpty());
    }

    void moveButtonsStopAtTheSensorEdges_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("ax");
        QTest::addColumn<QString>("ay");
        // The rows show x clamped to 0 to 03FF and y to 0 to 01FF; for example, right by 1 from
        // 03FE reaches 03FF and a second press stays there.
        QTest::newRow("right to the last column") << "kizu_right" << 0x03FE << 0x0010 << 1 << 1 << "03FF" << "0010";
        QTest::newRow("right stays at the last column") << "kizu_right" << 0x03FE << 0x0010 << 1 << 2 << "03FF"
                                                        << "0010";
        QTest::newRow("right a big step") << "kizu_right" << 0x0100 << 0x0010 << 2000 << 1 << "03FF" << "0010";
        QTest::newRow("up past the top") << "kizu_up" << 0x0010 << 0x0003 << 5 << 1 << "0010" << "0000";
        QTest::newRow("up to the top") << "kizu_up" << 0x0010 << 0x0001 << 1 << 1 << "0010" << "0000";
        QTest::newRow("up by three") << "kizu_up" << 0x0010 << 0x0100 << 3 << 1 << "0010" << "00FD";
        QTest::newRow("down to the last line") << "kizu_down" << 0x0010 << 0x01FE << 5 << 1 << "0010" << "01FF";
        QTest::newRow("down by one") << "kizu_down" << 0x0010 << 0x0100 << 1 << 1 << "0010" << "0101";
        QTest::newRow("left past the edge") << "kizu_left" << 0x0002 << 0x0010 << 3 << 1 << "0000" << "0010";
        QTest::newRow("left by sixteen") << "kizu_left" << 0x0200 << 0x0010 << 16 << 1 << "01F0" << "0010";
        // A step of 0 leaves the cursor where it is, but the press still arms the timer.
        QTest::newRow("step 0") << "kizu_right" << 0x0123 << 0x0045 << 0 << 1 << "0123" << "0045";
        // A negative step moves the other way: up by -5 from 01FE would give 0203, which is
        // clamped to 01FF, and left by -5 from 03FD gives 0402, which becomes 03FF.
        QTest::newRow("negative step up stays on the sensor") << "kizu_up" << 0x0010 << 0x01FE << -5 << 1
                                                              << "0010" << "01FF";
        QTest::newRow("negative step left stays on the sensor") << "kizu_left" << 0x03FD << 0x0010 << -5 << 1
                                                                << "03FF" << "0010";
        // A y of FFFD, beyond the sensor, is clamped to 01FF by a single step down.
        QTest::newRow("from beyond the sensor") << "kizu_down" << 0x0010 << 0xFFFD << 1 << 1 << "0010" << "01FF";
    }
    void moveButtonsStopAtTheSensorEdges()
    {
        QFETCH(QString, button);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, step);
        QFETCH(int, presses);
        QFETCH(QString, ax);
        QFETCH(QString, ay);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // The find selects slot B, so the position command carries slot index 01 and the tick
        // fills b_x and b_y.
        findAt(tool, 2, x, y);
        auto *spin = tool.ctl<QSpinBox>("SpinEdit1");
        // SpinEdit1 starts at 1, which is the step that most tests rely on.
        QCOMPARE(spin->value(), 1);
        spin->setValue(step);
        QCOMPARE(spin->value(), step);
        for (int k = 0; k < presses; ++k)
            QTest::mouseClick(find<QPushButton>(tool, button), Qt::LeftButton);
        QCOMPARE(edit(tool, "kizu_ax"), ax);
        QCOMPARE(edit(tool, "kizu_ay"), ay);
        // The moves change only the screen; the position goes out when the timer fires.
        QVERIFY(sent(tool).isEmpty()); // not before the timer's tick
        QVERIFY(autoTimer(tool)->isArmed());
        autoTimer(tool)->fire();
        QVERIFY(!autoTimer(tool)->isArmed());
        // The command carries the slot index, then x and y split into high and low bytes from the
        // expected text.
        const QString bytes = QStringLiteral("21 3A 02 01 %1 %2 %3 %4 00 00 01")
                                  .arg(ax.left(2), ax.mid(2), ay.left(2), ay.mid(2));
        QCOMPARE(hex(sent(tool)), hex({CommandBytes(bytes)}));
        // The tick copied the cursor into the selected slot's row.
        QCOMPARE(edit(tool, "b_x"), ax);
        QCOMPARE(edit(tool, "b_y"), ay);
    }

    void aBurstOfMovesSendsOnePositionAtTheTick()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        findAt(tool, 1, 0x0010, 0x0020);
        // The interval is 100 ms, and nothing is armed until a move.
        QCOMPARE(autoTimer(tool)->timer().interval(), 100);
        QVERIFY(!autoTimer(tool)->isArmed());
        for (int k = 0; k < 3; ++k)
            QTest::mouseClick(tool.ctl<QPushButton>("kizu_right"), Qt::LeftButton);
        QVERIFY(sent(tool).isEmpty());
        // The real timer, not fire(): one command comes, and no second one.
        QTRY_COMPARE(sent(tool).size(), 1);
        QCOMPARE(hex(sent(tool)), hex({CommandBytes("21 3A 02 00 00 13 00 20 00 00 01")}));
        QVERIFY(!autoTimer(tool)->isArmed());
        tool.answer();
        // Waiting past two intervals shows that the timer did not re-arm after sending.
        QTest::qWait(250);
        QCOMPARE(sent(tool).size(), 1);
    }

    void theTickWhileRefusedSendsNothingAndLeavesTheRow()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        findAt(tool, 1, 0x0010, 0x0020);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_down"), Qt::LeftButton);
        // ReLoadClick starts a page load, so the link refuses the tick that follows.
        tool.window->ReLoadClick();
        tool.line->clearWrites();
        autoTimer(tool)->fire();
        QVERIFY(sent(tool).isEmpty());
        // The refused tick leaves the slot row at the old y while the cursor shows the moved one.
        QCOMPARE(edit(tool, "a_y"), QStringLiteral("0020"));
        QCOMPARE(edit(tool, "kizu_ay"), QStringLiteral("0021"));
        // After the load the next move sends the then current position.
        tool.finishLoad();
        tool.line->clearWrites();
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_down"), Qt::LeftButton);
        autoTimer(tool)->fire();
        // After the load, one more move sends the position from both moves: 0020 + 2 = 0022.
        QCOMPARE(hex(sent(tool)), hex({CommandBytes("21 3A 02 00 00 10 00 22 00 00 01")}));
        QCOMPARE(edit(tool, "a_y"), QStringLiteral("0022"));
    }

    void thePositionCommandMarksTheLastSlotShown_data()
    {
        QTest::addColumn<int>("slot"); // 1..15
        QTest::addColumn<bool>("display");
        QTest::addColumn<QByteArray>("command");
        // Only slot O with the display on carries 01 0F in bytes 8 and 9; slot O with the display
        // off, and slots D and N with it on, carry 00 00.
        QTest::newRow("O shown") << 15 << true << CommandBytes("21 3A 02 0E 01 00 00 80 01 0F 01");
        QTest::newRow("O not shown") << 15 << false << CommandBytes("21 3A 02 0E 01 00 00 80 00 00 01");
        QTest::newRow("D shown") << 4 << true << CommandBytes("21 3A 02 03 01 00 00 80 00 00 01");
        QTest::newRow("N shown") << 14 << true << CommandBytes("21 3A 02 0D 01 00 00 80 00 00 01");
    }
    void thePositionCommandMarksTheLastSlotShown()
    {
        QFETCH(int, slot);
        QFETCH(bool, display);
        QFETCH(QByteArray, command);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // The find sets y to 0081; one step up gives the 00 80 seen in the expected commands.
        findAt(tool, slot, 0x0100, 0x0081);
        if (display) {
            // The display toggle sends a cursor command, which is answered so the link is free for
            // the move.
            QTest::mouseClick(tool.ctl<QCheckBox>("kizu_sel"), Qt::LeftButton);
            tool.answer();
        }
        tool.line->clearWrites();
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_up"), Qt::LeftButton);
        autoTimer(tool)->fire();
        QCOMPARE(hex(sent(tool)), hex({command}));
    }

    void slotSelectionSendsTheCursorAndLoadsItsPosition_data()
    {
        QTest::addColumn<bool>("display");
        QTest::addColumn<QByteArray>("command");
        // With the display on, the cursor command names slot D as 04; with it off, it carries 00.
        QTest::newRow("shown") << true << CommandBytes("21 3A 01 04 00");
        QTest::newRow("not shown") << false << CommandBytes("21 3A 01 00 00");
    }
    void slotSelectionSendsTheCursorAndLoadsItsPosition()
    {
        QFETCH(bool, display);
        QFETCH(QByteArray, command);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        findAt(tool, 4, 0x0155, 0x00AA); // slot D holds 0155, 00AA
        // The second find moves the cursor and the selection away from D, so selecting D must load
        // D's position back.
        findAt(tool, 1, 0x0001, 0x0002); // the cursor and the selection move to A
        if (display) {
            QTest::mouseClick(tool.ctl<QCheckBox>("kizu_sel"), Qt::LeftButton);
            tool.answer();
        }
        tool.line->clearWrites();
        // Clicking item 3 selects slot D and sends the cursor command at once.
        clickItem(tool.ctl<RadioGroup>("Kizu_abc"), 3);
        QCOMPARE(tool.ctl<RadioGroup>("Kizu_abc")->itemIndex(), 3);
        QCOMPARE(hex(sent(tool)), hex({command}));
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("0155"));
        QCOMPARE(edit(tool, "kizu_ay"), QStringLiteral("00AA"));
        // The position itself is not sent.
        QVERIFY(!autoTimer(tool)->isArmed());
        QVERIFY(!tool.seq().SendSuppressed);
    }

    void cursorDisplaySendsTheSelectedSlot()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // With the display off, selecting item 2 still sends the cursor command, carrying 00.
        clickItem(tool.ctl<RadioGroup>("Kizu_abc"), 2);
        tool.answer();
        QTest::mouseClick(tool.ctl<QCheckBox>("kizu_sel"), Qt::LeftButton);
        tool.answer();
        QTest::mouseClick(tool.ctl<QCheckBox>("kizu_sel"), Qt::LeftButton);
        // Turning the display on sends 03, which is item 2 plus 1; turning it off sends 00 again.
        QCOMPARE(hex(sent(tool)),
                 hex({CommandBytes("21 3A 01 00 00"), CommandBytes("21 3A 01 03 00"), CommandBytes("21 3A 01 00 00")}));
    }

    void slotSelectionWhileRefusedSendsNothing()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        findAt(tool, 2, 0x0010, 0x0020);
        queuedLoadRunning(tool);
        // The refused selection changes the radio group on screen only.
        clickItem(tool.ctl<RadioGroup>("Kizu_abc"), 0);
        QCOMPARE(tool.ctl<RadioGroup>("Kizu_abc")->itemIndex(), 0);
        QVERIFY(sent(tool).isEmpty());
        // The cursor keeps 0010 from the find of slot B; slot A's position is not loaded.
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("0010")); // not loaded from slot A
    }

    void theKeyMapOfTheMoveButtons_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("ax");
        QTest::addColumn<QString>("ay");
        QTest::addColumn<bool>("display");
        // Each of the 18 keys is tried on each of the four move buttons, making 72 rows; the key
        // map does not depend on which button has the focus.
        const char *buttons[] = {"kizu_up", "kizu_down", "kizu_left", "kizu_right"};
        struct Key {
            char key;
            const char *ax, *ay;
            bool display;
        };
        const Key keys[] = {
            {'8', "0100", "007F", false}, {'I', "0100", "007F", false}, {'i', "0100", "007F", false},
            {'2', "0100", "0081", false}, {'K', "0100", "0081", false}, {'k', "0100", "0081", false},
            {'4', "00FF", "0080", false}, {'J', "00FF", "0080", false}, {'j', "00FF", "0080", false},
            {'6', "0101", "0080", false}, {'L', "0101", "0080", false}, {'l', "0101", "0080", false},
            {'5', "0100", "0080", true},  {'O', "0100", "0080", true},  {'o', "0100", "0080", true},
            {'x', "0100", "0080", false}, {'7', "0100", "0080", false}, {'U', "0100", "0080", false},
        };
        for (const char *b : buttons)
            for (const Key &k : keys)
                QTest::addRow("%s %c", b, k.key) << QString::fromLatin1(b) << k.key << QString::fromLatin1(k.ax)
                                                 << QString::fromLatin1(k.ay) << k.display;
    }
    void theKeyMapOfTheMoveButtons()
    {
        QFETCH(QString, focus);
        QFETCH(char, key);
        QFETCH(QString, ax);
        QFETCH(QString, ay);
        QFETCH(bool, display);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // The cursor starts at 0100, 0080 with a step of 1, so each move changes one field by 1.
        findAt(tool, 1, 0x0100, 0x0080);
        auto *button = find<QPushButton>(tool, focus);
        button->setFocus();
        QTest::keyClick(button, key);
        QCOMPARE(edit(tool, "kizu_ax"), ax);
        QCOMPARE(edit(tool, "kizu_ay"), ay);
        QCOMPARE(tool.ctl<QCheckBox>("kizu_sel")->isChecked(), display);
        // The timer is armed exactly when the key moved the cursor; the display toggle and the
        // unmapped keys leave it unarmed.
        const bool moved = ax != QLatin1String("0100") || ay != QLatin1String("0080");
        QCOMPARE(autoTimer(tool)->isArmed(), moved);
        // The toggle sends the cursor command for the selected slot at once.
        QCOMPARE(hex(sent(tool)), display ? hex({CommandBytes("21 3A 01 01 00")}) : QString());
    }

    void pictureClicksMapThroughTheExtents_data()
    {
        QTest::addColumn<int>("reg01");
        QTest::addColumn<int>("reg40");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QString>("ax");
        QTest::addColumn<QString>("ay");
        QTest::addColumn<QPoint>("marker");
        // Hi-Resolution with NTSC has extents 767 × 256 on the 200 × 150 picture: 100 × 767 / 200
        // = 383 = 017F and 75 × 256 / 150 = 128 = 0080; back again, 383 × 200 / 767 = 99, giving
        // the marker at (99, 75).
        QTest::newRow("hi ntsc centre") << 0x4000 << 0x0000 << QPoint(100, 75) << "017F" << "0080" << QPoint(99, 75);
        QTest::newRow("lo pal corner") << 0x0000 << 0x0001 << QPoint(199, 149) << "01FC" << "0135" << QPoint(198, 148);
        QTest::newRow("hi pal origin") << 0x4000 << 0x0001 << QPoint(1, 2) << "0003" << "0004" << QPoint(0, 1);
        QTest::newRow("lo ntsc") << 0x0000 << 0x0000 << QPoint(37, 120) << "005E" << "00CC" << QPoint(36, 119);
    }
    void pictureClicksMapThroughTheExtents()
    {
        QFETCH(int, reg01);
        QFETCH(int, reg40);
        QFETCH(QPoint, click);
        QFETCH(QString, ax);
        QFETCH(QString, ay);
        QFETCH(QPoint, marker);
        Tool tool;
        startWith(tool, reg01, reg40);
        auto *picture = tool.ctl<QWidget>("Shape1");
        auto *shape2 = tool.ctl<QWidget>("Shape2");
        // The mapping relies on this picture size and the 6 × 6 marker.
        QCOMPARE(picture->size(), QSize(200, 150));
        QCOMPARE(shape2->size(), QSize(6, 6));
        QTest::mouseClick(picture, Qt::LeftButton, {}, click);
        QCOMPARE(edit(tool, "kizu_ax"), ax);
        QCOMPARE(edit(tool, "kizu_ay"), ay);
        autoTimer(tool)->fire();
        QCOMPARE(hex(sent(tool)), hex({CommandBytes(QStringLiteral("21 3A 02 00 %1 %2 %3 %4 00 00 01")
                                                 .arg(ax.left(2), ax.mid(2), ay.left(2), ay.mid(2)))}));
        // The marker moves with the reply, not before.
        QCOMPARE(shape2->pos(), QPoint(0, 0));
        // The reply to the position command moves the marker to the cursor, mapped back through
        // the extents.
        tool.answer();
        QCOMPARE(shape2->pos(), marker);
        QVERIFY(shape2->isVisible());
    }

    void anyMouseButtonPlacesTheCursor()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        // The right button works like the left: 50 × 767 / 200 = 191 = 00BF and 30 × 256 / 150 =
        // 51 = 0033.
        QTest::mouseClick(tool.ctl<QWidget>("Shape1"), Qt::RightButton, {}, QPoint(50, 30));
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("00BF"));
        QCOMPARE(edit(tool, "kizu_ay"), QStringLiteral("0033"));
        QVERIFY(autoTimer(tool)->isArmed());
    }

    void aReleaseOffThePicturePlacesNothing()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        auto *picture = tool.ctl<QWidget>("Shape1");
        QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(10, 10));
        // The release lands outside the picture, so no position is taken even though the press
        // began inside it.
        QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-5, 160));
        QCOMPARE(edit(tool, "kizu_ax"), QString());
        QVERIFY(!autoTimer(tool)->isArmed());
    }

    void beforeAnyStatusBothExtentsAreOne()
    {
        Tool tool;
        tool.window->show();
        // Cancelling the Easy load means no register status ever reaches the page.
        QTest::mouseClick(tool.ctl<QPushButton>("CancelPush"), Qt::LeftButton); // the Easy load
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        tool.showPage(PageCcdDefect);
        // Cancelling the page's own load leaves both extents at 1.
        QTest::mouseClick(tool.ctl<QPushButton>("CancelPush"), Qt::LeftButton); // its own load
        QCOMPARE(tool.ctl<QTabWidget>("PageControl1")->currentIndex(), int(PageCcdDefect));
        tool.line->clearWrites();
        // With both extents at 1, 100 × 1 / 200 = 0 and 75 × 1 / 150 = 0, so any click on the
        // picture gives 0000, 0000.
        QTest::mouseClick(tool.ctl<QWidget>("Shape1"), Qt::LeftButton, {}, QPoint(100, 75));
        QCOMPARE(edit(tool, "kizu_ax"), QStringLiteral("0000"));
        QCOMPARE(edit(tool, "kizu_ay"), QStringLiteral("0000"));
        autoTimer(tool)->fire();
        QCOMPARE(hex(sent(tool)), hex({CommandBytes("21 3A 02 00 00 00 00 00 00 00 01")}));
    }

    void theMarkerFollowsEveryReplyOnEveryPage()
    {
        Tool tool;
        startWith(tool, 0x4000, 0x0000); // extents 767 x 256
        auto *shape2 = tool.ctl<QWidget>("Shape2");
        // The find places the marker: 017F = 383 maps to 383 × 200 / 767 = 99, and 0080 = 128 maps
        // to 75.
        findAt(tool, 1, 0x017F, 0x0080);
        QCOMPARE(shape2->pos(), QPoint(99, 75));
        // The cursor moves on the screen; the marker waits for a reply.
        QTest::mouseClick(tool.ctl<QWidget>("Shape1"), Qt::LeftButton, {}, QPoint(20, 30));
        QCOMPARE(shape2->pos(), QPoint(99, 75));
        // On the Kizu page, the first reply of its load places it.
        tool.showPage(PageKizu);
        QVERIFY(tool.seq().TransferStep != 0);
        // The first reply of the Kizu load places the marker from the cursor: 76 × 200 / 767 = 19
        // and 51 × 150 / 256 = 29.
        tool.answer({0x40, 0x00});
        QCOMPARE(shape2->pos(), QPoint(19, 29));
        tool.finishLoad();
        // An error reply places it too.
        tool.showPage(PageCcdDefect);
        // These answer the CCD Defect load's two registers, keeping Hi-Resolution with NTSC.
        tool.answer({0x40, 0x00});
        tool.answer({0x00, 0x00});
        QTest::mouseClick(tool.ctl<QWidget>("Shape1"), Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_next"), Qt::LeftButton);
        // Disarming keeps a position command from the picture click off the line, so the error
        // reply belongs to Next.
        autoTimer(tool)->disarm();
        tool.dialogs.clear();
        tool.feedReply("3A 31 00 00", 0x15);
        QCOMPARE(tool.dialogs.texts(), QStringList{QStringLiteral(" Error ")});
        // The same mapping applied to the click at (150, 100): to the sensor with integer
        // division, then back to the picture.
        const int x = 150 * 767 / 200, y = 100 * 256 / 150;
        QCOMPARE(shape2->pos(), QPoint(x * 200 / 767, y * 150 / 256));
    }

    void cancelAndLeavingEndSuppression_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("cancel") << false;
        QTest::newRow("leave the page") << true;
    }
    void cancelAndLeavingEndSuppression()
    {
        QFETCH(bool, leave);
        Tool tool;
        startWith(tool, 0x4000, 0x0000);
        QTest::mouseClick(tool.ctl<QPushButton>("kizu_load"), Qt::LeftButton);
        // The read is under way, so the link is busy when the test cancels or leaves.
        QVERIFY(!tool.seq().Trans_chk());
        if (leave) {
            // Leaving for the Easy page and coming back must end the suppression just as Cancel
            // does.
            tool.showPage(PageEasy);
            tool.finishLoad();
            tool.showPage(PageCcdDefect);
            tool.finishLoad();
        } else {
            QTest::mouseClick(tool.ctl<QPushButton>("CancelPush"), Qt::LeftButton);
        }
        QVERIFY(!tool.seq().SendSuppressed);
        tool.line->clearWrites();
        QTest::mouseClick(box(tool, "Defect_A"), Qt::LeftButton);
        // The box click is sent, which proves that the suppression really ended.
        QCOMPARE(hex(sent(tool)), hex({CommandBytes("21 3A 03 00 01 00 00 00 00 00 01")}));
    }

    // ---- against the simulated camera ------------------------------------------
    void aSearchAgainstTheSimulatedCamera()
    {
        ScriptedDialogs dialogs;
        auto *camera = new sim::SimTransport;
        // Zero microseconds per byte lets the simulated line answer without the delay of a real
        // line.
        camera->setMicrosecondsPerByte(0);
        TFH7Q3 window(camera, QStringLiteral("simulated camera"), &dialogs);
        window.show();
        auto ctl = [&window](const QString &name) { return window.findChild<QWidget *>(name); };
        auto loaded = [&window] { return window.sequencer().TransferStep == 0; };
        // QTRY waits for the window's start-up load, which the simulated camera answers by itself.
        QTRY_VERIFY(loaded());
        qobject_cast<QLineEdit *>(ctl(QStringLiteral("pwl")))->setText(QStringLiteral("wmek"));
        qobject_cast<QTabWidget *>(ctl(QStringLiteral("PageControl1")))->setCurrentIndex(PageCcdDefect);
        QTRY_VERIFY(loaded());
        // The simulated camera's registers decode to Hi-Resolution with NTSC.
        QCOMPARE(qobject_cast<QLabel *>(ctl(QStringLiteral("Resolution")))->text(), QStringLiteral("Hi-Resolution"));
        QCOMPARE(qobject_cast<QLabel *>(ctl(QStringLiteral("TV")))->text(), QStringLiteral("NTSC"));

        auto *dc = camera->model().part<sim::DefectCamera>();
        QVERIFY(dc);
        // The finds the camera's search gives, one per "Next"; the page shows each.
        const auto finds = sim::DefectCamera::SearchFinds(0x000E, 0x0009);
        auto *rtn = window.findChild<RadioGroup *>(QStringLiteral("kizu_rtn"));
        auto *select = window.findChild<RadioGroup *>(QStringLiteral("Kizu_abc"));
        auto *marker = ctl(QStringLiteral("Shape2"));
        auto text = [&](const QString &name) { return qobject_cast<QLineEdit *>(ctl(name))->text(); };
        auto ticked = [&](const QString &name) { return qobject_cast<QCheckBox *>(ctl(name))->isChecked(); };

        // Counts the finds checked so far and indexes the next expected find.
        std::size_t shown = 0; // finds the page showed, until it reported none left
        for (;;) {
            // The first pass clicks Start, and each later pass clicks Next.
            QTest::mouseClick(qobject_cast<QPushButton *>(ctl(shown == 0 ? QStringLiteral("kizu_start")
                                                                          : QStringLiteral("kizu_next"))),
                              Qt::LeftButton);
            QCOMPARE(rtn->itemIndex(), -1);
            // The click cleared the return code, so waiting until it is set again waits for the
            // camera's reply.
            QTRY_VERIFY(rtn->itemIndex() >= 0);
            // Return code item 1 ends the search with no slot selected.
            if (rtn->itemIndex() == 1) { // none left
                QCOMPARE(select->itemIndex(), -1);
                break;
            }
            QCOMPARE(rtn->itemIndex(), 0);
            QVERIFY2(shown < finds.size(), "the page shows a find the camera did not make");
            const sim::DefectCamera::Find &f = finds[shown];
            // A find's slot counts from 1, and the page's items count from 0.
            const int s = f.slot - 1;
            QCOMPARE(select->itemIndex(), s);
            QCOMPARE(text(slotName("$_x", s)), HexWordText(f.x));
            QCOMPARE(text(slotName("$_y", s)), HexWordText(f.y));
            QVERIFY(ticked(slotName("Defect_#", s)));
            QCOMPARE(ticked(slotName("$_fix", s)), f.fix);
            QCOMPARE(ticked(slotName("$_rev", s)), f.rev);
            QCOMPARE(text(QStringLiteral("kizu_ax")), HexWordText(f.x));
            // The marker is placed by the same 767 × 256 extents on the 200 × 150 picture.
            QCOMPARE(marker->pos(), QPoint(f.x * 200 / 767, f.y * 150 / 256));
            QVERIFY(QRect(0, 0, 200, 150).contains(marker->pos())); // the find lies on the picture
            // Earlier finds stay ticked.
            for (std::size_t j = 0; j < shown; ++j)
                QVERIFY(ticked(slotName("Defect_#", finds[j].slot - 1)));
            ++shown;
        }
        // The page showed every find the camera made, then none left.
        QCOMPARE(shown, finds.size());

        // Slot A is chosen, moved twice to the right and switched off.
        const auto slotA = std::find_if(finds.begin(), finds.end(), [](const auto &f) { return f.slot == 1; });
        QVERIFY(slotA != finds.end());
        const sim::DefectCamera::Find &a = *slotA;
        // Selecting item 0 loads slot A's position into the cursor, which QTRY waits for.
        clickItem(select, 0);
        QTRY_COMPARE(text(QStringLiteral("kizu_ax")), HexWordText(a.x));
        auto *right = qobject_cast<QPushButton *>(ctl(QStringLiteral("kizu_right")));
        QTest::mouseClick(right, Qt::LeftButton);
        QTest::mouseClick(right, Qt::LeftButton);
        // Two presses with step 1 reach the camera as a single position at the tick, and slot A's
        // h becomes x + 2.
        QTRY_COMPARE(int(dc->table[0].h), a.x + 2);
        QCOMPARE(int(dc->table[0].v), int(a.y));
        QCOMPARE(text(QStringLiteral("a_x")), HexWordText(a.x + 2u));
        // Unticking Defect_A sends its box command, and the camera then switches slot A off.
        QTest::mouseClick(qobject_cast<QCheckBox *>(ctl(QStringLiteral("Defect_A"))), Qt::LeftButton);
        QTRY_VERIFY(!dc->table[0].on);

        // "Load" reads back what the camera holds.
        for (int s = 0; s < 15; ++s)
            qobject_cast<QLineEdit *>(ctl(slotName("$_x", s)))->clear();
        // The x fields were cleared first, so the values checked below can only come from the
        // read.
        QTest::mouseClick(qobject_cast<QPushButton *>(ctl(QStringLiteral("kizu_load"))), Qt::LeftButton);
        // The read ends when the last page lifts the suppression.
        QTRY_VERIFY(!window.sequencer().SendSuppressed);
        for (int s = 0; s < 15; ++s) {
            const defects::DefectSlot &slot = dc->table[std::size_t(s)];
            QCOMPARE(text(slotName("$_x", s)), HexWordText(slot.h));
            QCOMPARE(text(slotName("$_y", s)), HexWordText(slot.v));
            QCOMPARE(ticked(slotName("Defect_#", s)), slot.on);
            QCOMPARE(ticked(slotName("$_fix", s)), slot.fix);
            QCOMPARE(ticked(slotName("$_rev", s)), slot.rev);
        }
        // Slot A stays unticked after the read-back, as the camera switched it off.
        QVERIFY(!ticked(QStringLiteral("Defect_A")));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// Creates the application that the widget tests need and runs every test slot of the class.
QTEST_MAIN(TestCcdDefectPage)
#include "tst_ccddefectpage.moc"
