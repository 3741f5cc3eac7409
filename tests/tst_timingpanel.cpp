// The hidden video timing and colour panel of the CCD Defect page: its
// controls, the commands they send (sync and shutter use, DC lens offset, CCD
// drive delays, save and cancel, white-balance presets), the chroma and hue
// bars writing their registers through their timers, and the decoded values
// that run the handlers.

#include "pages/timingpanel.h"
#include "sim/linecamera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// Qt Test cases drive the timing panel of the CCD Defect page inside a Tool fixture and check what
// its controls put on the line. Each case compares the recorded commands with hex strings, and the
// first recorded frame with a CommandFrame built from the same bytes. The helpers put the window
// into service mode on that page with the record emptied, push request bytes onto the link so that
// a later feedReply or answer is read against them, and drain zero-delay work before delay
// commands are checked. Several cases start a ReLoad load to show that commands and bar timers
// hold back while a load runs and go out once finishLoad ends it. The chroma and hue bars send
// only when their BarTimer is fired by hand, and the last case repeats the main writes against the
// simulated camera.
void send(Tool &tool, const char *hex)
{
    const QByteArray bytes = Bytes(hex);
    tool.link().send(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
}

// The window in service mode with the CCD Defect page loaded; the record cleared.
void start(Tool &tool)
{
    tool.window->show();
    // Showing the window starts its own load, which must end before the password and page change,
    // or the page load below would queue behind it.
    tool.finishLoad();
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    // Switching to the page starts a second load, so finishLoad is needed again before the panel
    // will send anything.
    tool.showPage(PageCcdDefect);
    tool.finishLoad();
    // TransferStep 0 is the idle state every case starts from; a case that begins mid-load would
    // see its commands refused.
    QCOMPARE(tool.seq().TransferStep, 0);
    // Queued work from the loads is drained before the record is cleared, so later checks see only
    // writes caused by the case itself.
    QCoreApplication::processEvents();
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// Lets the panel's zero-delay work run (the delay command waits for it).
void settle()
{
    QCoreApplication::processEvents();
}

QLineEdit *edit(Tool &tool, const char *name)
{
    return tool.ctl<QLineEdit>(name);
}

// Looks the timer up by object name anywhere under the window; findChild gives nullptr for an
// unknown name, and callers use the result unchecked.
BarTimer *timer(Tool &tool, const char *name)
{
    return tool.window->findChild<BarTimer *>(QString::fromLatin1(name));
}

// Returns the recorded line commands as a list that compares directly against CommandList.
QList<QByteArray> sent(Tool &tool)
{
    return tool.line->commands(14);
}

// The order is the one used by every four-digit string in these tests and by the arguments of
// timing::DelayBytes: character k belongs to DELAYS[k].
const char *const DELAYS[] = {"rg_delay", "rg_width", "shp_delay", "shd_delay"};

// A string shorter than four characters leaves the remaining fields empty, because mid gives an
// empty string past the end; an empty field keeps the delay command from going out.
void setDelays(Tool &tool, const QString &digits)
{
    for (int k = 0; k < 4; ++k)
        edit(tool, DELAYS[k])->setText(digits.mid(k, 1));
    // Only after settle has the delay command been sent, so callers can clear the record right
    // after this returns.
    settle();
}

} // namespace

// Each slot builds its own Tool, so no control state, timer or record carries over from one case
// to the next.
class TestTimingPanel : public QObject
{
    Q_OBJECT
private slots:
    // Rows pair an object name with its expected caption; an empty caption is given for widgets
    // whose caption is not checked and for edits that start empty.
    void panelIsHiddenAndHoldsEveryControl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // group title, button or box text, edit text
        QTest::newRow("sync_disp_sel") << "sync_disp_sel" << "EXT SYNC";
        QTest::newRow("shut_disp_sel") << "shut_disp_sel" << "Shutter";
        QTest::newRow("pwm_ref") << "pwm_ref" << "00";
        QTest::newRow("rg_delay") << "rg_delay" << "0";
        QTest::newRow("rg_width") << "rg_width" << "0";
        QTest::newRow("shp_delay") << "shp_delay" << "0";
        QTest::newRow("shd_delay") << "shd_delay" << "0";
        QTest::newRow("SaveAdjust") << "SaveAdjust" << "Save";
        QTest::newRow("CanAdjust") << "CanAdjust" << "Cancel";
        QTest::newRow("pre_32") << "pre_32" << "ATW->3200K";
        QTest::newRow("pre_56") << "pre_56" << "ATW->5600K";
        QTest::newRow("wb_sel") << "wb_sel" << "ATW";
        QTest::newRow("RY_Gain") << "RY_Gain" << "";
        QTest::newRow("BY_Gain") << "BY_Gain" << "";
        for (const char *name : {"RYP_DATA", "BYP_DATA", "RYN_DATA", "BYN_DATA"})
            QTest::newRow(name) << name << "";
        for (const char *name : {"CSpinButton1", "CSpinButton2", "CSpinButton3", "CSpinButton4",
                                 "CSpinButton5", "CromaRY", "CromaBY", "RYP", "BYP", "RYN", "BYN"})
            QTest::newRow(name) << name << "";
    }
    void panelIsHiddenAndHoldsEveryControl()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Tool tool;
        auto *panel3 = tool.ctl<QWidget>("Panel3");
        QVERIFY(panel3);
        // The panel must sit directly on TabSheet1, not deeper, so parentWidget is compared rather
        // than any ancestor.
        QCOMPARE(panel3->parentWidget()->objectName(), QStringLiteral("TabSheet1"));
        // isHidden checks the panel's own hidden flag, which stays set even while the window and
        // tab are shown.
        QVERIFY(panel3->isHidden());
        auto *w = panel3->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // RadioGroup is a QGroupBox, so the selectors match their group title here; QCheckBox
        // wb_sel falls into the button branch, and spin buttons or bars only have to exist.
        if (auto *g = qobject_cast<QGroupBox *>(w))
            QCOMPARE(g->title(), caption);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(b->text(), caption);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            QCOMPARE(e->text(), caption);
    }

    void itemsRangesAndStates()
    {
        Tool tool;
        for (const char *name : {"sync_disp_sel", "shut_disp_sel"})
            QCOMPARE(tool.ctl<RadioGroup>(name)->items(), (QStringList{"Use", "No use"}));
        for (const char *name : {"CromaRY", "CromaBY"}) {
            auto *b = tool.ctl<TrackBar>(name);
            QCOMPARE(b->minimum(), 0);
            QCOMPARE(b->maximum(), 255);
            QCOMPARE(b->tickInterval(), 8);
        }
        // The hue bars are signed, unlike the chroma bars; the sign later goes into bit 8 of the
        // register word.
        for (const char *name : {"RYP", "BYP", "RYN", "BYN"}) {
            auto *b = tool.ctl<TrackBar>(name);
            QCOMPARE(b->minimum(), -255);
            QCOMPARE(b->maximum(), 255);
            QCOMPARE(b->tickInterval(), 16);
        }
        // The gain and hue display edits only show values and must be disabled in their own right.
        for (const char *name : {"RY_Gain", "BY_Gain", "RYP_DATA", "BYP_DATA", "RYN_DATA", "BYN_DATA"})
            QVERIFY2(!ownEnabled(edit(tool, name)), name);
        QVERIFY(tool.ctl<QWidget>("CanAdjust")->isHidden());
        QCOMPARE(edit(tool, "pwm_ref")->maxLength(), 2);
        for (const char *name : DELAYS)
            QCOMPARE(edit(tool, name)->maxLength(), 1);
        // The chroma timer runs at 100 ms and the four hue timers at 500 ms; the cases below fire
        // them by hand instead of waiting.
        QCOMPARE(timer(tool, "Timercrm")->timer().interval(), 100);
        for (const char *name : {"TimerRYP", "TimerBYP", "TimerRYN", "TimerBYN"})
            QCOMPARE(timer(tool, name)->timer().interval(), 500);
        // The groups' captions, labels and the bar ends.
        QStringList titles;
        for (auto *g : tool.ctl<QWidget>("Panel3")->findChildren<QGroupBox *>())
            if (!qobject_cast<RadioGroup *>(g))
                titles << g->title();
        // Sorting makes the comparison independent of child order; the spaces in " Chroma " and
        // "DC Lens " are part of the expected titles.
        titles.sort();
        QCOMPARE(titles, (QStringList{" Chroma ", "DC Lens ", "Delay", "HUE", "W/B Preset"}));
        QStringList labels;
        for (auto *l : tool.ctl<QWidget>("Panel3")->findChildren<QLabel *>())
            labels << l->text();
        for (const char *text : {"Offset ", "RG Delay", "RG Width", "SHP Delay", "SHD Delay", "R-Y",
                                 "B-Y", "Max", "Min", "RY+", "BY+", "RY-", "BY-"})
            QVERIFY2(labels.contains(QString::fromLatin1(text)), text);
    }

    // The page load disables the panel from the moment the page is shown until finishLoad ends it;
    // before the switch it is enabled.
    void loadsDisableThePanel()
    {
        Tool tool;
        tool.window->show();
        tool.finishLoad();
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        auto *panel3 = tool.ctl<QWidget>("Panel3");
        QVERIFY(ownEnabled(panel3));
        tool.showPage(PageCcdDefect);
        QVERIFY(!ownEnabled(panel3));
        tool.finishLoad();
        QVERIFY(ownEnabled(panel3));
        // Re-enabling after the load does not show the panel; it stays hidden on its tab.
        QVERIFY(panel3->isHidden());
    }

    void selectorsSendUseOrNoUse_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("expected");
        // The third byte picks the selector, 01 for EXT SYNC and 00 for Shutter; the fourth is the
        // clicked item index.
        QTest::newRow("EXT SYNC No use") << "sync_disp_sel" << 1 << "21 37 01 01 01";
        QTest::newRow("EXT SYNC Use") << "sync_disp_sel" << 0 << "21 37 01 00 01";
        QTest::newRow("Shutter No use") << "shut_disp_sel" << 1 << "21 37 00 01 01";
        QTest::newRow("Shutter Use") << "shut_disp_sel" << 0 << "21 37 00 00 01";
    }
    void selectorsSendUseOrNoUse()
    {
        QFETCH(QString, group);
        QFETCH(int, item);
        QFETCH(QString, expected);
        Tool tool;
        start(tool);
        tool.window->findChild<RadioGroup *>(group)->button(item)->click();
        QCOMPARE(sent(tool), CommandList({expected}));
        // The selector byte is read back from the expected text, so the frame check covers every
        // row without a second table.
        const QByteArray bytes = Bytes(expected.toLatin1().constData());
        // The fourth frame byte is built from the item index itself, so the command must carry the
        // clicked index unchanged.
        QCOMPARE(tool.line->frames().first(),
                 CommandFrame({0x21, 0x37, std::uint8_t(bytes[2]), std::uint8_t(item), 0x01}, 1, 5));
    }

    // The offset edit waits for its second hex digit: one digit records nothing, and "7f" goes out
    // as 0x7F.
    void offsetSendsOnTheSecondDigit()
    {
        Tool tool;
        start(tool);
        auto *pwm = edit(tool, "pwm_ref");
        pwm->setText(QStringLiteral("7"));
        QVERIFY(tool.line->writes.isEmpty());
        pwm->setText(QStringLiteral("7f"));
        QCOMPARE(sent(tool), CommandList({"21 43 7F 01"}));
        QCOMPARE(tool.line->frames().first(), CommandFrame({0x21, 0x43, 0x7F, 0x01}, 1, 4));
    }

    // The rows expect up to add one and stop at B0, and down to subtract one and stop at 50, so
    // down at 30 gives 50 and up at FF gives B0; when the value does not change, nothing is sent.
    void offsetArrows_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("up at B0 keeps B0") << "B0" << true << "B0" << QStringList{};
        QTest::newRow("down at 50 keeps 50") << "50" << false << "50" << QStringList{};
        QTest::newRow("down at 30 gives 50") << "30" << false << "50" << QStringList{"21 43 50 01"};
        QTest::newRow("down at 00 gives 50") << "00" << false << "50" << QStringList{"21 43 50 01"};
        // 7F and 80 are plain neighbours: up from 0x7F is 0x80 and down from 0x80 is 0x7F.
        QTest::newRow("up at 7F gives 80") << "7F" << true << "80" << QStringList{"21 43 80 01"};
        QTest::newRow("down at 80 gives 7F") << "80" << false << "7F" << QStringList{"21 43 7F 01"};
        QTest::newRow("up at FF gives B0") << "FF" << true << "B0" << QStringList{"21 43 B0 01"};
        QTest::newRow("up at 30 gives 31") << "30" << true << "31" << QStringList{"21 43 31 01"};
    }
    void offsetArrows()
    {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        Tool tool;
        start(tool);
        auto *pwm = edit(tool, "pwm_ref");
        // Setting a two-digit text already sends an offset command, so the record is cleared
        // before the arrow is clicked.
        pwm->setText(shown);
        tool.line->clearWrites();
        auto *spin = tool.ctl<SpinButton>("CSpinButton5");
        up ? spin->upButton()->click() : spin->downButton()->click();
        QCOMPARE(pwm->text(), after);
        QCOMPARE(sent(tool), CommandList(expected));
    }

    void delaysSendWhenAllFourHoldADigit()
    {
        Tool tool;
        start(tool);
        // Worked bytes: the first is rg_width then shd_delay as high and low nibble, A and F
        // giving AF; the second is shp_delay then rg_delay, 0 and 3 giving 03.
        setDelays(tool, QStringLiteral("3A0F")); // rg_delay, rg_width, shp_delay, shd_delay
        QCOMPARE(sent(tool), CommandList({"21 42 AF 03 01"}));
        QCOMPARE(tool.line->frames().first(), CommandFrame({0x21, 0x42, 0xAF, 0x03, 0x01}, 1, 5));

        // One cleared: typing into another sends nothing until all four are full.
        tool.line->clearWrites();
        // With shp_delay empty, changing rg_width to 5 must not send; the command needs all four
        // fields.
        edit(tool, "shp_delay")->clear();
        edit(tool, "rg_width")->setText(QStringLiteral("5"));
        settle();
        QVERIFY(tool.line->writes.isEmpty());
        edit(tool, "shp_delay")->setText(QStringLiteral("c"));
        settle();
        // Filling shp_delay with c sends the new set: rg_width 5 and shd F give 5F, shp C and rg 3
        // give C3.
        QCOMPARE(sent(tool), CommandList({"21 42 5F C3 01"}));
    }

    void delayBytes_data()
    {
        QTest::addColumn<QList<int>>("digits"); // rg_delay, rg_width, shp_delay, shd_delay
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("edge case") << QList<int>{3, 10, 0, 15} << 0xAF << 0x03;
        QTest::newRow("zeros") << QList<int>{0, 0, 0, 0} << 0x00 << 0x00;
        QTest::newRow("all F") << QList<int>{15, 15, 15, 15} << 0xFF << 0xFF;
        // Distinct digits show each field's nibble place: rg_width 2 and shd 4 give 0x24, shp 3
        // and rg 1 give 0x31.
        QTest::newRow("each apart") << QList<int>{1, 2, 3, 4} << 0x24 << 0x31;
    }
    void delayBytes()
    {
        QFETCH(QList<int>, digits);
        QFETCH(int, first);
        QFETCH(int, second);
        // DelayBytes is called directly, without a window, so these rows check only the nibble
        // packing.
        const auto bytes = timing::DelayBytes(digits[0], digits[1], digits[2], digits[3]);
        QCOMPARE(int(bytes[0]), first);
        QCOMPARE(int(bytes[1]), second);
    }

    void delayArrows_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("before"); // rg_delay, rg_width, shp_delay, shd_delay
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        // Spin buttons 1 to 4 step the fields in DELAYS order; each field stays between 0 and F,
        // and a step that would leave that range changes nothing and sends nothing.
        QTest::newRow("1 up at F keeps F") << "CSpinButton1" << true << "F000" << "F000" << QStringList{};
        QTest::newRow("1 down at 0 keeps 0") << "CSpinButton1" << false << "0000" << "0000" << QStringList{};
        QTest::newRow("4 up at F keeps F") << "CSpinButton4" << true << "000F" << "000F" << QStringList{};
        QTest::newRow("4 down at 0 keeps 0") << "CSpinButton4" << false << "1230" << "1230" << QStringList{};
        // Worked row: rg_delay becomes A with the rest 0, so the first byte is 00 and the second,
        // shp 0 over rg A, is 0A.
        QTest::newRow("1 up at 9 gives A") << "CSpinButton1" << true << "9000" << "A000" << QStringList{"21 42 00 0A 01"};
        // Button 2 steps rg_width, which is the high nibble of the first byte, so 8 gives 80.
        QTest::newRow("2 up at 7 gives 8") << "CSpinButton2" << true << "0700" << "0800" << QStringList{"21 42 80 00 01"};
        QTest::newRow("3 down at 1 gives 0") << "CSpinButton3" << false << "0010" << "0000" << QStringList{"21 42 00 00 01"};
        QTest::newRow("4 down at A gives 9") << "CSpinButton4" << false << "000A" << "0009" << QStringList{"21 42 09 00 01"};
    }
    void delayArrows()
    {
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        Tool tool;
        start(tool);
        // With four digits set, setDelays has already sent a command, so the record is cleared
        // before the arrow.
        setDelays(tool, before);
        tool.line->clearWrites();
        auto *s = tool.window->findChild<SpinButton *>(spin);
        up ? s->upButton()->click() : s->downButton()->click();
        // The arrow's delay command also waits for zero-delay work, hence settle before the fields
        // and record are read.
        settle();
        QString shown;
        for (const char *name : DELAYS)
            shown += edit(tool, name)->text();
        QCOMPARE(shown, after);
        QCOMPARE(sent(tool), CommandList(expected));
    }

    void textsThatAreNotNumbersAreNotSent()
    {
        Tool tool;
        start(tool);
        // setText puts the text in without the key filtering tested in the next case, which is how
        // texts that are not hex numbers reach the handlers.
        edit(tool, "pwm_ref")->setText(QStringLiteral("X1"));
        edit(tool, "shd_delay")->setText(QStringLiteral("Z"));
        settle();
        tool.ctl<SpinButton>("CSpinButton5")->downButton()->click();
        tool.ctl<SpinButton>("CSpinButton4")->upButton()->click();
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(edit(tool, "pwm_ref")->text(), QStringLiteral("X1"));
        QCOMPARE(edit(tool, "shd_delay")->text(), QStringLiteral("Z"));
        // Each bad text gives one dialog when it is typed and one more when its arrow is clicked,
        // in that order, while the texts stay as they were and no bytes are written.
        QCOMPARE(tool.dialogs.texts(),
                 (QStringList{"'X1' is not a valid integer value.", "'Z' is not a valid integer value.",
                              "'X1' is not a valid integer value.", "'Z' is not a valid integer value."}));
    }

    void editsTakeOnlyHexadecimalDigits()
    {
        Tool tool;
        start(tool);
        auto *pwm = edit(tool, "pwm_ref");
        pwm->clear();
        // Key input keeps only hexadecimal digits: g and x are dropped and 5 stays.
        QTest::keyClicks(pwm, "g5x");
        QCOMPARE(pwm->text(), QStringLiteral("5"));
        auto *delay = edit(tool, "rg_delay");
        delay->clear();
        QTest::keyClicks(delay, "k");
        QCOMPARE(delay->text(), QString());
    }

    void buttonsSendTheirCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Save") << "SaveAdjust" << "21 41 00 FF";
        QTest::newRow("Cancel") << "CanAdjust" << "21 41 01 FF";
        // The presets send 00 for 3200K and 01 for 5600K under command 30.
        QTest::newRow("3200K") << "pre_32" << "21 30 00 01";
        QTest::newRow("5600K") << "pre_56" << "21 30 01 01";
    }
    void buttonsSendTheirCommands()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        Tool tool;
        start(tool);
        // The presets need ATW.
        tool.ctl<QCheckBox>("wb_sel")->setChecked(true);
        tool.answer();
        tool.line->clearWrites();
        tool.window->findChild<QPushButton *>(button)->click();
        QCOMPARE(sent(tool), CommandList({expected}));
        const QByteArray bytes = Bytes(expected.toLatin1().constData());
        // The frame is built from all four expected bytes, so each button's whole command is
        // checked byte by byte.
        QCOMPARE(tool.line->frames().first(),
                 CommandFrame({std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), std::uint8_t(bytes[2]),
                               std::uint8_t(bytes[3])},
                              1, 4));
    }

    void buttonsAskTheLinkFirst()
    {
        Tool tool;
        start(tool);
        // The ReLoad load holds the link; clearing removes its own request, so any write seen
        // later would come from the controls.
        tool.ctl<QAction>("ReLoad")->trigger();
        tool.line->clearWrites();
        for (const char *name : {"SaveAdjust", "CanAdjust"})
            tool.window->findChild<QPushButton *>(QString::fromLatin1(name))->click();
        tool.ctl<RadioGroup>("sync_disp_sel")->button(1)->click();
        edit(tool, "pwm_ref")->setText(QStringLiteral("66"));
        edit(tool, "rg_delay")->setText(QStringLiteral("6"));
        settle();
        // While the load runs, neither the buttons, the selector nor the offset and delay edits
        // write anything, even though the offset and delay texts are complete.
        QVERIFY(tool.line->writes.isEmpty());
    }

    void atwBoxSendsTheModeAndGatesThePresets()
    {
        Tool tool;
        start(tool);
        auto *wbSel = tool.ctl<QCheckBox>("wb_sel");
        auto *pre32 = tool.ctl<QWidget>("pre_32");
        auto *pre56 = tool.ctl<QWidget>("pre_56");
        // The Easy load reported ATW (white-balance mode 0).
        QVERIFY(wbSel->isChecked());
        QVERIFY(ownEnabled(pre32));
        wbSel->click();
        // Unchecking sends mode 01; the presets are checked for being disabled only after the
        // acknowledgement.
        QCOMPARE(sent(tool), CommandList({"21 1B 00 01"}));
        tool.answer();
        QVERIFY(!ownEnabled(pre32));
        QVERIFY(!ownEnabled(pre56));
        tool.line->clearWrites();
        wbSel->click();
        // Checking again sends mode 00, and after its acknowledgement both presets are enabled
        // again.
        QCOMPARE(sent(tool), CommandList({"21 1B 00 00"}));
        QCOMPARE(tool.line->frames().first(), CommandFrame({0x21, 0x1B, 0x00, 0x00}, 1, 4));
        tool.answer();
        QVERIFY(ownEnabled(pre32));
        QVERIFY(ownEnabled(pre56));
    }

    void presetsFollowTheReportedMode()
    {
        Tool tool;
        start(tool);
        // The reply to this read carries mode 01, which leaves the box unchecked and both presets
        // disabled.
        send(tool, "31 1B 00");
        tool.feedReply("1B 00 01"); // AWB
        QVERIFY(!tool.ctl<QCheckBox>("wb_sel")->isChecked());
        QVERIFY(!ownEnabled(tool.ctl<QWidget>("pre_32")));
        QVERIFY(!ownEnabled(tool.ctl<QWidget>("pre_56")));
        tool.line->clearWrites();
        // A disabled push button ignores click, so no preset command can go out while the mode is
        // not ATW.
        tool.window->findChild<QPushButton *>(QStringLiteral("pre_32"))->click();
        QVERIFY(tool.line->writes.isEmpty());
    }

    void chromaWritesRegister2BThroughItsTimer()
    {
        Tool tool;
        start(tool);
        auto *t = timer(tool, "Timercrm");
        // Both chroma bars share this single timer; it is armed only after a bar moves.
        QVERIFY(!t->isArmed());
        tool.ctl<TrackBar>("CromaRY")->setValue(0x12);
        QVERIFY(t->isArmed());
        tool.ctl<TrackBar>("CromaBY")->setValue(0x34);
        // Moving the bars sends nothing by itself; the write waits for the timer.
        QVERIFY(tool.line->writes.isEmpty());
        t->fire();
        // One write carries both bars, B-Y first then R-Y: 0x34 then 0x12.
        QCOMPARE(sent(tool), CommandList({"21 0B 2B 34 12"}));
        QCOMPARE(tool.line->frames().first(), CommandFrame({0x21, 0x0B, 0x2B, 0x34, 0x12}, 1, 5));
        // The gain edits show the bar values in decimal: 0x12 is 18 and 0x34 is 52.
        QCOMPARE(edit(tool, "RY_Gain")->text(), QStringLiteral("18"));
        QCOMPARE(edit(tool, "BY_Gain")->text(), QStringLiteral("52"));
        // The shared register image takes B-Y as high byte and R-Y as low byte, 0x3412.
        QCOMPARE(tool.window->shared().RegisterImage[0x2B], 0x3412);
        QVERIFY(!t->isArmed());
        // Firing disarms the timer, so a second tick without a bar change sends nothing more.
        t->fire(); // nothing moved since
        QCOMPARE(sent(tool).size(), 1);
    }

    void hueWritesItsRegister_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("timerName");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("display");
        // Registers 2C to 2F belong to RY+, BY+, RY- and BY-. The expected word keeps the previous
        // bits above bit 8, sets bit 8 for a negative position and puts the magnitude in the low
        // byte: -1 over 0000 gives 0101.
        QTest::newRow("RY+ at -1") << "RYP" << "TimerRYP" << 0x2C << 0x0000 << -1 << "21 0B 2C 01 01" << "-1";
        QTest::newRow("RY- at 255 keeps the top bits") << "RYN" << "TimerRYN" << 0x2E << 0xFE05 << 255
                                                      << "21 0B 2E FE FF" << "255";
        // Worked row: 0x1334 keeps 0x12 above bit 8 once bit 8 is cleared for a positive value,
        // and 128 fills the low byte, giving 12 80.
        QTest::newRow("BY+ at 128, bit 8 cleared") << "BYP" << "TimerBYP" << 0x2D << 0x1334 << 128
                                                  << "21 0B 2D 12 80" << "128";
        // -255 over A400 sets bit 8, turning A4 into A5, with FF as the magnitude.
        QTest::newRow("BY- at -255") << "BYN" << "TimerBYN" << 0x2F << 0xA400 << -255
                                    << "21 0B 2F A5 FF" << "-255";
        QTest::newRow("RY+ at 16") << "RYP" << "TimerRYP" << 0x2C << 0x01FF << 16 << "21 0B 2C 00 10" << "16";
    }
    void hueWritesItsRegister()
    {
        QFETCH(QString, bar);
        QFETCH(QString, timerName);
        QFETCH(int, reg);
        QFETCH(int, image);
        QFETCH(int, position);
        QFETCH(QString, expected);
        QFETCH(QString, display);
        Tool tool;
        start(tool);
        // The last known value, as a register read shows it.
        send(tool, QStringLiteral("31 0B %1").arg(reg, 2, 16, QLatin1Char('0')).toLatin1().constData());
        // The answer gives the register value high byte first, which becomes the previous word the
        // bar's write builds on.
        tool.answer({std::uint8_t(image >> 8), std::uint8_t(image)});
        QCOMPARE(tool.window->shared().RegisterImage[std::size_t(reg)], image);
        tool.line->clearWrites();

        tool.window->findChild<TrackBar *>(bar)->setValue(position);
        auto *t = tool.window->findChild<BarTimer *>(timerName);
        QVERIFY(t->isArmed());
        t->fire();
        QCOMPARE(sent(tool), CommandList({expected}));
        const QByteArray bytes = Bytes(expected.toLatin1().constData());
        // After the write, the image holds the word just sent, read back from its last two bytes,
        // high then low.
        QCOMPARE(tool.window->shared().RegisterImage[std::size_t(reg)], (std::uint8_t(bytes[3]) << 8) | std::uint8_t(bytes[4]));
        // Each bar's display edit is its name plus _DATA and shows the signed position in decimal.
        QCOMPARE(edit(tool, (bar + QStringLiteral("_DATA")).toLatin1().constData())->text(), display);
        QVERIFY(!t->isArmed());
    }

    void hueWords_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("word");
        // Worked rows: 0x0200 with -2 keeps 0x0200, adds bit 8 for 0x0300, then the magnitude 2
        // for 0x0302; 0x0100 with 0 loses bit 8 and gives 0.
        QTest::newRow("negative one") << 0x0000 << -1 << 0x0101;
        QTest::newRow("top bits kept") << 0xFE05 << 255 << 0xFEFF;
        QTest::newRow("sign cleared") << 0x0100 << 0 << 0x0000;
        QTest::newRow("sign set") << 0x0200 << -2 << 0x0302;
    }
    void hueWords()
    {
        QFETCH(int, previous);
        QFETCH(int, position);
        QFETCH(int, word);
        QCOMPARE(int(timing::HueWord(std::uint32_t(previous), position)), word);
    }

    void barTimersWaitForTheLink()
    {
        // A refused tick stays armed and sends once the link is free.
        Tool tool;
        start(tool);
        tool.ctl<TrackBar>("RYP")->setValue(-3);
        tool.ctl<TrackBar>("CromaRY")->setValue(7);
        // The load started here makes the next ticks find the link busy.
        tool.ctl<QAction>("ReLoad")->trigger();
        tool.line->clearWrites();
        for (const char *name : {"TimerRYP", "Timercrm"}) {
            timer(tool, name)->fire();
            // A tick the link refuses leaves the timer armed, so the value is not lost.
            QVERIFY(timer(tool, name)->isArmed());
        }
        QVERIFY(tool.line->writes.isEmpty());
        tool.finishLoad();
        tool.line->clearWrites();
        timer(tool, "TimerRYP")->fire();
        timer(tool, "Timercrm")->fire();
        // After the load, RY+ at -3 goes out as 01 03 and chroma as B-Y 00 with R-Y 07, each on
        // its own tick.
        QCOMPARE(sent(tool), CommandList({"21 0B 2C 01 03", "21 0B 2B 00 07"}));
    }

    void decodedChromaIsWrittenBackAfterTheLoad()
    {
        // A register 0x2B value shown during a load arms the chroma timer; the
        // same value is written back once the load has ended.
        Tool tool;
        start(tool);
        tool.ctl<QAction>("ReLoad")->trigger();
        QCOMPARE(sent(tool).last(), CommandBytes("31 0A 01"));
        // The reply's register 0x2B value is split onto the bars, high byte to CromaBY and low
        // byte to CromaRY.
        tool.feedReply("0A 2B 56 78"); // the register the reply names is 0x2B
        QCOMPARE(tool.ctl<TrackBar>("CromaBY")->value(), 0x56);
        QCOMPARE(tool.ctl<TrackBar>("CromaRY")->value(), 0x78);
        auto *t = timer(tool, "Timercrm");
        QVERIFY(t->isArmed());
        t->fire();
        // Firing while the load still runs sends nothing and keeps the timer armed.
        QVERIFY(t->isArmed());
        tool.finishLoad();
        tool.line->clearWrites();
        t->fire();
        // The write after the load carries the decoded values unchanged, in the same B-Y then R-Y
        // order as the reply.
        QCOMPARE(sent(tool), CommandList({"21 0B 2B 56 78"}));
    }

    void decodedValuesRunTheHandlersOnce()
    {
        // Replies read outside a load: each changed control sends the shown value once.
        Tool tool;
        start(tool);
        send(tool, "31 42");
        tool.line->clearWrites();
        // The reply is decoded with the same nibble layout as DelayBytes: AF fills rg_width A and
        // shd_delay F, 03 fills shp_delay 0 and rg_delay 3.
        tool.feedReply("42 AF 03");
        settle();
        QCOMPARE(edit(tool, "rg_width")->text(), QStringLiteral("A"));
        QCOMPARE(edit(tool, "shd_delay")->text(), QStringLiteral("F"));
        QCOMPARE(edit(tool, "shp_delay")->text(), QStringLiteral("0"));
        QCOMPARE(edit(tool, "rg_delay")->text(), QStringLiteral("3"));
        // Although several fields change, only one delay command is recorded after settle,
        // carrying the decoded bytes back.
        QCOMPARE(sent(tool), CommandList({"21 42 AF 03 01"}));

        send(tool, "31 43");
        tool.line->clearWrites();
        tool.feedReply("43 9C");
        QCOMPARE(edit(tool, "pwm_ref")->text(), QStringLiteral("9C"));
        // A decoded offset fills the edit and sends it once through the same path as typing both
        // digits.
        QCOMPARE(sent(tool), CommandList({"21 43 9C 01"}));

        send(tool, "31 37 01");
        tool.line->clearWrites();
        tool.feedReply("37 01 01");
        QCOMPARE(tool.ctl<RadioGroup>("sync_disp_sel")->itemIndex(), 1);
        // The reply for selector 01 with value 01 picks item 1, No use, which is sent back as that
        // selector's command.
        QCOMPARE(sent(tool), CommandList({"21 37 01 01 01"}));

        // The same values again change nothing and send nothing.
        send(tool, "31 42");
        tool.line->clearWrites();
        tool.feedReply("42 AF 03");
        settle();
        // Decoded values that match what is shown change no control, so no handler sends.
        QVERIFY(tool.line->writes.isEmpty());
    }

    void decodedDelaysDuringALoadAreNotSent()
    {
        Tool tool;
        start(tool);
        tool.ctl<QAction>("ReLoad")->trigger();
        tool.line->clearWrites();
        tool.feedReply("42 12 34"); // answers step 0 as if it were the delays
        // The reply still fills the edits during the load; only the sending is held back.
        QCOMPARE(edit(tool, "rg_width")->text(), QStringLiteral("1"));
        tool.finishLoad();
        settle();
        // Byte 1 of each command is its code, so no command of code 0x42 may go out after the load
        // ends.
        for (const QByteArray &c : sent(tool))
            QVERIFY2(c.at(1) != 0x42, c.toHex(' ').constData());
    }

    void panelAgainstTheSimulatedCamera()
    {
        // The camera keeps what the panel writes and reports it back.
        ScriptedDialogs dialogs;
        auto *camera = new sim::SimTransport;
        // A zero byte time lets the simulated link answer without delay, so the QTRY waits below
        // end quickly.
        camera->setMicrosecondsPerByte(0);
        TFH7Q3 window(camera, QStringLiteral("simulated camera"), &dialogs);
        window.show();
        // The window's own startup load must end before the controls can send.
        QTRY_COMPARE(window.sequencer().TransferStep, 0);
        auto *line = camera->model().part<sim::LineCamera>();
        QVERIFY(line);
        for (int k = 0; k < 4; ++k)
            window.findChild<QLineEdit *>(QString::fromLatin1(DELAYS[k]))->setText(QStringLiteral("3A0F").mid(k, 1));
        // The camera splits the delay bytes as the panel packs them: 0xAF holds width and SHD,
        // 0x03 holds SHP and RG.
        QTRY_COMPARE(int(line->delayWidthShd), 0xAF);
        QCOMPARE(int(line->delayShpRg), 0x03);
        window.findChild<QLineEdit *>(QStringLiteral("pwm_ref"))->setText(QStringLiteral("64"));
        QTRY_COMPARE(int(line->lensOffset), 0x64);
        window.findChild<RadioGroup *>(QStringLiteral("shut_disp_sel"))->button(0)->click();
        // Clicking item 0, Use, leaves the camera's shutter use at 0, the index sent.
        QTRY_COMPARE(int(line->shutterUse), 0);
        window.findChild<QPushButton *>(QStringLiteral("SaveAdjust"))->click();
        QTRY_COMPARE(line->adjustSaves, 1);
        window.findChild<TrackBar *>(QStringLiteral("CromaBY"))->setValue(0x40);
        // Only the B-Y bar moved, and it lands in the high byte of the camera's register 0x2B, as
        // in the shared image.
        QTRY_COMPARE(int(camera->model().dsp[0x2B] >> 8), 0x40);
        // No step along the way raised a dialog.
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for this file is
// included after the generated main.
QTEST_MAIN(TestTimingPanel)
#include "tst_timingpanel.moc"
