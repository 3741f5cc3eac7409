// The Easy2 page as a user drives it: the four mask groups, the position
// mask, motion detection with its 48 cells, the power-on settings, the colour
// bar and the comm settings; the page's load and decoders; and the page
// against the simulated camera.

#include "app/auxwindows.h"
#include "pages/easy2page.h"
#include "sim/easy2camera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace h7q8;
using namespace h7q8::test;

namespace {

QByteArray frameOf(const std::vector<std::uint8_t> &bytes)
{
    // Copies the builder's bytes and zero-pads them to 14, the length of the command bodies the
    // line records (maskSaveOfEveryGroup pads its expected command the same way).
    QByteArray b(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    b.resize(14, '\0');
    return b;
}

QString cell(int n)
{
    // Zero-padded to two digits, so cell(5) is "MoCheck05" and cell(48) is "MoCheck48".
    return QStringLiteral("MoCheck%1").arg(n, 2, 10, QLatin1Char('0'));
}

// What the camera answers to each read of the Easy2 load, from reply byte 4 on.
struct Easy2Replies {
    // Shown as MASK_POS "01"; every mask read of the load then carries position 01.
    const char *position = "01";                                      // 0x52 sub 0
    // One body per mask, picked by the mask index in the read. The load test reads bytes 3 to 8
    // back as mode, connect, HS, HE, VS and VE: mask 1 has mode ON, connect OFF and 10, 20, 30,
    // 40.
    const char *masks[4] = {"01 00 01 00 0A 14 1E 28", "01 00 00 01 02 03 04 05",
                            "01 00 01 01 31 32 33 34", "01 00 00 00 00 00 00 00"}; // 0x57
    // Read back as detection ON, level +2, row bytes 0x81 0 0 0 0 0x80 (cells 1, 8 and 48), time
    // 30sec, OSD checked and OSD position DOWN.
    const char *motion = "01 02 81 00 00 00 00 80 01 01 01";          // 0x5C
    // Read back as blue back ON, power-on position ON at 5, power-on mask ON at 7, and colour bar
    // ON.
    const char *powerOn = "01 01 05 01 07 01";                        // 0x5D
    // The second and third bytes show as comm ID 0x21 = 33 and comm mode 1:N.
    const char *comm = "00 21 01";                                    // 0x5F
};

// Answers every step of the running load (the Easy2 load by its replies).
void answerLoad(Tool &tool, const Easy2Replies &r = {})
{
    // Answers whatever command the link last stored, until the load's step returns to 0. The guard
    // caps it at 64 replies, so a load that never ends fails later checks instead of hanging. For
    // 0x57 the low two bits of byte 3 pick the mask; an unknown class gets an empty body.
    for (int guard = 0; tool.seq().TransferStep != 0 && guard < 64; ++guard) {
        const FrameStore &s = tool.link().store();
        const char *data = "";
        switch (s.cmd(2)) {
        case 0x52: data = r.position; break;
        case 0x57: data = r.masks[s.cmd(3) & 3]; break;
        case 0x5C: data = r.motion; break;
        case 0x5D: data = r.powerOn; break;
        case 0x5F: data = r.comm; break;
        default: break;
        }
        const QByteArray bytes = Bytes(data);
        QByteArray reply;
        // Each reply starts A0, then echoes the command's class and sub byte, then the canned
        // data.
        reply.append(char(0xA0));
        reply.append(char(s.cmd(2)));
        reply.append(char(s.cmd(3)));
        reply.append(bytes);
        tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(reply.constData()), std::size_t(reply.size()))));
    }
}

// Feeds a good reply with reply bytes 1.. as given, after the command `command`
// (whose class the decoders read).
void replyTo(Tool &tool, const char *command, const char *reply)
{
    // Sending through the link makes this the stored command the reply answers, which is what the
    // decoders consult.
    tool.link().send(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(Bytes(command).constData()), std::size_t(Bytes(command).size())));
    const QByteArray r = Bytes(reply);
    tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(r.constData()), std::size_t(r.size()))));
}

// Answers the running Easy load; by default with the lens group on (Initial ON, Freeze OFF).
void finishEasyLoad(Tool &tool, std::uint8_t initial = 1, std::uint8_t freeze = 0)
{
    // Only the 0x60 reads with sub 5 and sub 11 carry data: freeze as the eleventh byte of sub 5
    // and initial as the ninth byte of sub 11. Every other step gets an empty good answer.
    for (int guard = 0; tool.seq().TransferStep != 0 && guard < 64; ++guard) {
        const FrameStore &s = tool.link().store();
        if (s.cmd(2) == 0x60 && s.cmd(3) == 5)
            tool.answer({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, freeze});
        else if (s.cmd(2) == 0x60 && s.cmd(3) == 11)
            tool.answer({0, 0, 0, 0, 0, 0, 0, 0, initial});
        else
            tool.answer();
    }
}

// The window shown with the Easy2 page on show and loaded; the line's record cleared.
void start(Tool &tool, const Easy2Replies &replies = {}, std::uint8_t initial = 1, std::uint8_t freeze = 0)
{
    // Showing the window starts the Easy load, which is answered first. The page change must then
    // leave a load running, and that load is answered with the given replies. Writes and dialogs
    // are cleared last, so each test sees only what its own actions cause.
    tool.window->show();
    finishEasyLoad(tool, initial, freeze);
    tool.showPage(PageEasy2);
    QVERIFY(tool.seq().TransferStep != 0);
    answerLoad(tool, replies);
    QCOMPARE(tool.seq().TransferStep, 0);
    tool.line->clearWrites();
    tool.dialogs.clear();
}

void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// On the item's indicator: a wide item takes no click beyond its caption.
void clickRadio(QRadioButton *b)
{
    QVERIFY(b);
    // Clicks 6 pixels in, halfway down the button's height.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void clickItem(Tool &tool, const char *group, int item)
{
    auto *g = tool.ctl<RadioGroup>(group);
    QVERIFY2(g, group);
    clickRadio(g->button(item));
}

void clickButton(Tool &tool, const char *name)
{
    auto *b = tool.ctl<QAbstractButton>(name);
    QVERIFY2(b, name);
    click(b);
}

// Replaces the edit's text as a user does: select all, type.
void type(Tool &tool, const char *name, const QString &text)
{
    auto *e = tool.ctl<QLineEdit>(name);
    QVERIFY2(e, name);
    e->setFocus();
    e->selectAll();
    // An empty text cannot be typed, so Backspace removes the selection instead. The final compare
    // fails the test if the edit refused a character, for example through its maximum length.
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
    QCOMPARE(e->text(), text);
}

void arrow(Tool &tool, const char *spinner, bool up, int times = 1)
{
    auto *s = tool.ctl<UpDown>(spinner);
    QVERIFY2(s, spinner);
    // Clicks the spinner's own arrow buttons, so the page reacts as it does to the user.
    for (int i = 0; i < times; ++i)
        click(up ? s->upButton() : s->downButton());
}

QString text(Tool &tool, const char *name)
{
    auto *e = tool.ctl<QLineEdit>(name);
    // A missing edit reads as "<missing>", so the comparison fails without a null dereference.
    return e ? e->text() : QStringLiteral("<missing>");
}

int item(Tool &tool, const char *name)
{
    auto *g = tool.ctl<RadioGroup>(name);
    // -99 marks a missing group; it stays apart from -1, which the page uses for a group with no
    // item chosen.
    return g ? g->itemIndex() : -99;
}

QList<bool> cellStates(Tool &tool)
{
    QList<bool> states;
    // Cell n lands at index n-1; a missing box counts as unchecked.
    for (int n = 1; n <= 48; ++n) {
        auto *box = tool.window->findChild<QCheckBox *>(cell(n));
        states << (box && box->isChecked());
    }
    return states;
}

QList<bool> onlyCells(std::initializer_list<int> checked)
{
    QList<bool> states(48, false);
    // Takes 1-based cell numbers, matching cell(n).
    for (int n : checked)
        states[n - 1] = true;
    return states;
}

} // namespace

class TestEasy2Page : public QObject
{
    Q_OBJECT
private slots:
    // ---- construction --------------------------------------------------------------

    void controls_data()
    {
        // Every group has the same member names, set apart by the trailing digit. boxes maps group
        // n to its group box. P_ON_POS and P_ON_MASK carry no caption of their own.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        const QStringList offOn{"OFF", "ON"};
        for (int n = 1; n <= 4; ++n) {
            const QString d = QString::number(n);
            const QString mask = "MASK" + d;
            const char *boxes[] = {"GroupBox2", "GroupBox11", "GroupBox17", "GroupBox18"};
            QTest::addRow("%s", boxes[n - 1]) << QString::fromLatin1(boxes[n - 1]) << mask << QStringList{};
            QTest::addRow("MASK_Mode%d", n) << "MASK_Mode" + d << mask << offOn;
            QTest::addRow("MASK%d_Con", n) << "MASK" + d + "_Con" << "Connect" << offOn;
            QTest::addRow("MASK_ON%d", n) << "MASK_ON" + d << "SAVE" << QStringList{};
            const char *buttons[][2] = {{"MASK_U", "U"}, {"MASK_D", "D"}, {"MASK_L", "L"}, {"MASK_R", "R"},
                                        {"HS_MASK", "HS"}, {"HL_MASK", "HL"}, {"VS_MASK", "VS"}, {"VL_MASK", "VL"}};
            for (auto &b : buttons)
                QTest::addRow("%s%d", b[0], n) << QString::fromLatin1(b[0]) + d << QString::fromLatin1(b[1])
                                              << QStringList{};
            QTest::addRow("MASK_EEP%d", n) << "MASK_EEP" + d << "EEPROM Write" << QStringList{};
        }
        QTest::newRow("GroupBox19") << "GroupBox19" << "POSITION MASK" << QStringList{};
        QTest::newRow("MASK_POS_LOAD") << "MASK_POS_LOAD" << "LOAD" << QStringList{};
        QTest::newRow("MASK_POS_SAVE") << "MASK_POS_SAVE" << "SAVE" << QStringList{};
        QTest::newRow("GroupBox6") << "GroupBox6" << "MOTION" << QStringList{};
        QTest::newRow("MoDetect") << "MoDetect" << "Detection" << offOn;
        QTest::newRow("MoArea") << "MoArea" << "Motion Area" << QStringList{};
        QTest::newRow("MoLv") << "MoLv" << "Motion Level"
                              << QStringList{"MIN", "+1", "+2", "+3", "+4", "+5", "+6", "MAX"};
        QTest::newRow("MoTime") << "MoTime" << "Motion Time" << QStringList{"10sec", "30sec", "60sec"};
        QTest::newRow("MoOSD") << "MoOSD" << "OSD" << QStringList{};
        QTest::newRow("MoOSDUD") << "MoOSDUD" << "OSD" << QStringList{"UP", "DOWN"};
        QTest::newRow("GroupBox20") << "GroupBox20" << "POWER ON" << QStringList{};
        QTest::newRow("BlueBack") << "BlueBack" << "BLUE BACK" << offOn;
        QTest::newRow("P_ON_POS") << "P_ON_POS" << "" << offOn;
        QTest::newRow("P_ON_MASK") << "P_ON_MASK" << "" << offOn;
        QTest::newRow("ColorBar") << "ColorBar" << "COLOR BAR" << offOn;
        QTest::newRow("GroupBox32") << "GroupBox32" << "COMM" << QStringList{};
        QTest::newRow("IDset") << "IDset" << "Set" << QStringList{};
        QTest::newRow("CommMode") << "CommMode" << "COMM Mode" << QStringList{"1:1", "1:N"};
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        Tool tool;
        auto *sheet = tool.ctl<QWidget>("TabSheet6");
        QVERIFY(sheet);
        auto *w = sheet->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        // The name must be unique in the whole window, so a lookup by name cannot land on a second
        // widget.
        QCOMPARE(tool.window->findChildren<QWidget *>(name).size(), 1);
        // RadioGroup is tried first, so its items are compared as well as its title.
        if (auto *g = qobject_cast<RadioGroup *>(w)) {
            QCOMPARE(g->title(), caption);
            QCOMPARE(g->items(), items);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            QCOMPARE(box->title(), caption);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            QCOMPARE(b->text(), caption);
        } else {
            QFAIL("unexpected kind of control");
        }
        // The page's own controls are its mask groups' members.
        if (name.startsWith("MASK_Mode") || name.endsWith("_Con") || name.startsWith("MASK_ON")) {
            // The first digit in the name is the group number: "MASK3_Con" gives 3 and "MASK_ON4"
            // gives 4.
            const int n = name.mid(name.indexOf(QRegularExpression("\\d")), 1).toInt();
            const char *boxes[] = {"GroupBox2", "GroupBox11", "GroupBox17", "GroupBox18"};
            QVERIFY(tool.ctl<QWidget>(boxes[n - 1])->isAncestorOf(w));
        }
    }

    void editsAndSpinners_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("spinner"); // empty: an edit without one
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("wraps");
        for (int n = 1; n <= 4; ++n) {
            const QString d = QString::number(n);
            for (const char *e : {"MASK_HS", "MASK_HE", "MASK_VS", "MASK_VE"})
                QTest::addRow("%s%d", e, n) << QString::fromLatin1(e) + d << 2 << QString() << 0 << 0 << 0 << false;
            // MASK_SPn steps through 1..8, holds at both ends, and is shown in MASK_unn.
            QTest::addRow("MASK_SP%d", n) << "MASK_un" + d << 1 << "MASK_SP" + d << 1 << 8 << 1 << false;
        }
        // MASK_POS starts at 64 until a load reports a position.
        QTest::newRow("MASK_POS") << "MASK_POS" << 2 << "MASK_POS_UpDown" << 1 << 64 << 64 << true;
        QTest::newRow("P_ON_P_UpDown") << "P_ON_POS_E" << 2 << "P_ON_P_UpDown" << 1 << 64 << 1 << true;
        QTest::newRow("P_ON_M_UpDown") << "P_ON_MASK_E" << 2 << "P_ON_M_UpDown" << 1 << 64 << 1 << true;
        // Three characters, because comm IDs run up to 239.
        QTest::newRow("CommUpDown") << "CommID" << 3 << "CommUpDown" << 1 << 239 << 1 << true;
    }
    void editsAndSpinners()
    {
        QFETCH(QString, edit);
        QFETCH(int, maxLength);
        QFETCH(QString, spinner);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, start);
        QFETCH(bool, wraps);
        Tool tool;
        auto *e = tool.window->findChild<QLineEdit *>(edit);
        QVERIFY(e);
        QCOMPARE(e->maxLength(), maxLength);
        // The four mask edits of each group have no spinner, so only their length is checked.
        if (spinner.isEmpty())
            return;
        auto *s = tool.window->findChild<UpDown *>(spinner);
        QVERIFY(s);
        QCOMPARE(s->minimum(), minimum);
        QCOMPARE(s->maximum(), maximum);
        QCOMPARE(s->position(), start);
        QCOMPARE(e->text(), QString::number(start));
        // At the top the up arrow wraps to the bottom, or holds.
        s->setPosition(maximum);
        s->stepUp();
        QCOMPARE(s->position(), wraps ? minimum : maximum);
        s->setPosition(minimum);
        s->stepDown();
        QCOMPARE(s->position(), wraps ? maximum : minimum);
    }

    void hiddenControls()
    {
        Tool tool;
        const char *hiddenAndDisabled[] = {"MASK_EEP1", "MASK_EEP2", "MASK_EEP3", "MASK_EEP4",
                                           "P_ON_MASK", "P_ON_MASK_E", "P_ON_M_UpDown"};
        for (const char *name : hiddenAndDisabled) {
            auto *w = tool.ctl<QWidget>(name);
            QVERIFY2(w && w->isHidden() && !ownEnabled(w), name);
        }
        QVERIFY(tool.ctl<QWidget>("MoOSDUD")->isHidden());
        for (const char *name : {"MASK_EEP1", "MASK_EEP2", "MASK_EEP3", "MASK_EEP4"})
            QVERIFY(!tool.ctl<QCheckBox>(name)->isChecked());
        // Everything else the user sees lies inside the page and inside its parent.
        tool.window->show();
        tool.showPage(PageEasy2);
        // Lets the layout settle before any geometry is read.
        QApplication::processEvents();
        auto *area = tool.ctl<QWidget>("GroupBox2")->parentWidget();
        for (QWidget *w : area->findChildren<QWidget *>()) {
            // isVisibleTo(area) skips the hidden controls checked above; each remaining widget
            // must fit fully inside its parent's rectangle.
            if (!w->isVisibleTo(area) || !w->parentWidget())
                continue;
            const QRect inParent(QPoint(0, 0), w->parentWidget()->size());
            QVERIFY2(inParent.contains(w->geometry()), qPrintable(w->objectName()));
        }
    }

    // The 48 cells: row by row from the top left, inside MoArea2.
    void motionCellsInOrder()
    {
        Tool tool;
        tool.window->show();
        tool.showPage(PageEasy2);
        QApplication::processEvents();
        auto *area = tool.ctl<QWidget>("MoArea2");
        QVERIFY(tool.ctl<QWidget>("MoArea")->isAncestorOf(area));
        for (int n = 1; n <= 48; ++n) {
            auto *box = area->findChild<QCheckBox *>(cell(n));
            QVERIFY2(box, qPrintable(cell(n)));
            // Cell n is row (n-1)/8 and column (n-1)%8; cell 20 is row 2, column 3. Each cell is
            // checked against its left and upper neighbours, which fixes the whole 8 by 6 grid.
            const int row = (n - 1) / 8, column = (n - 1) % 8;
            if (column > 0) {
                auto *left = area->findChild<QCheckBox *>(cell(n - 1));
                QVERIFY(left->geometry().center().x() < box->geometry().center().x());
                QCOMPARE(left->geometry().center().y(), box->geometry().center().y());
            }
            if (row > 0) {
                auto *above = area->findChild<QCheckBox *>(cell(n - 8));
                QVERIFY(above->geometry().center().y() < box->geometry().center().y());
                QCOMPARE(above->geometry().center().x(), box->geometry().center().x());
            }
        }
    }

    // ---- the load ------------------------------------------------------------------

    void loadReadsTheCameraAndSendsNothingBack()
    {
        Tool tool;
        tool.window->show();
        tool.finishLoad();
        tool.showPage(PageEasy2);
        tool.line->clearWrites();
        answerLoad(tool);
        // Step 0's command left with the page change; then the rest, each on a reply.
        QCOMPARE(tool.line->commands(),
                 CommandList({"31 57 00 01", "31 57 01 01", "31 57 02 01", "31 57 03 01", "31 5C 00 00", "31 5D 00 00",
                         "31 5F 00"}));
        QCOMPARE(tool.seq().TransferStep, 0);
        // What the replies carried is on show.
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("01"));
        QCOMPARE(item(tool, "MASK_Mode1"), 1);
        QCOMPARE(item(tool, "MASK1_Con"), 0);
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("10"));
        QCOMPARE(text(tool, "MASK_HE1"), QStringLiteral("20"));
        QCOMPARE(text(tool, "MASK_VS1"), QStringLiteral("30"));
        QCOMPARE(text(tool, "MASK_VE1"), QStringLiteral("40"));
        QCOMPARE(item(tool, "MASK2_Con"), 1);
        QCOMPARE(text(tool, "MASK_VE2"), QStringLiteral("5"));
        QCOMPARE(text(tool, "MASK_VE3"), QStringLiteral("52"));
        QCOMPARE(item(tool, "MoDetect"), 1);
        QCOMPARE(item(tool, "MoLv"), 2);
        QCOMPARE(cellStates(tool), onlyCells({1, 8, 48}));
        QCOMPARE(item(tool, "MoTime"), 1);
        QVERIFY(tool.ctl<QCheckBox>("MoOSD")->isChecked());
        QCOMPARE(item(tool, "MoOSDUD"), 1);
        QCOMPARE(item(tool, "BlueBack"), 1);
        QCOMPARE(item(tool, "P_ON_POS"), 1);
        QCOMPARE(tool.ctl<UpDown>("P_ON_P_UpDown")->position(), 5);
        QCOMPARE(text(tool, "P_ON_POS_E"), QStringLiteral("5"));
        QCOMPARE(item(tool, "P_ON_MASK"), 1);
        QCOMPARE(tool.ctl<UpDown>("P_ON_M_UpDown")->position(), 7);
        QCOMPARE(item(tool, "ColorBar"), 1);
        QCOMPARE(tool.ctl<UpDown>("CommUpDown")->position(), 0x21);
        QCOMPARE(text(tool, "CommID"), QStringLiteral("33"));
        QCOMPARE(item(tool, "CommMode"), 1);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void loadReadsTheMasksAtMaskPos()
    {
        Tool tool;
        Easy2Replies replies;
        replies.position = "2A"; // 42
        start(tool, replies);
        tool.window->ReLoadClick();
        // ReLoadClick restarts the page's load, and only the position read leaves before its
        // reply.
        QCOMPARE(tool.line->commands(), CommandList({"31 52 00"}));
        answerLoad(tool, replies);
        // The mask reads carry the position the camera just reported, 0x2A; MASK_POS shows it in
        // decimal.
        QCOMPARE(tool.line->commands()[1], CommandBytes("31 57 00 2A"));
        QCOMPARE(tool.line->commands()[4], CommandBytes("31 57 03 2A"));
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("42"));
        QCOMPARE(tool.ctl<UpDown>("MASK_POS_UpDown")->position(), 42);
    }

    // ---- mask groups ---------------------------------------------------------------

    void maskSaveSendsTheWholeMask()
    {
        Tool tool;
        Easy2Replies replies;
        replies.position = "40"; // 64
        // Mask 3 starts with mode OFF and connect ON, so both clicks below are real changes.
        replies.masks[2] = "40 00 00 01 00 00 00 00";
        start(tool, replies);
        clickItem(tool, "MASK_Mode3", 1);
        clickItem(tool, "MASK3_Con", 0);
        type(tool, "MASK_HS3", "10");
        type(tool, "MASK_HE3", "20");
        type(tool, "MASK_VS3", "30");
        type(tool, "MASK_VE3", "40");
        clickButton(tool, "MASK_ON3");
        // The two selectors send their own live commands (store flag 0), then SAVE.
        QCOMPARE(tool.line->commands(), CommandList({"21 57 02 01 00 01 40", "21 57 02 02 00 00 40",
                                                "21 57 02 00 01 01 00 0A 14 1E 28 40"}));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void maskSaveOfEveryGroup_data()
    {
        QTest::addColumn<int>("group");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("MASK%d", n) << n;
    }
    void maskSaveOfEveryGroup()
    {
        QFETCH(int, group);
        Tool tool;
        start(tool);
        const QByteArray d = QByteArray::number(group);
        // The texts are read as decimals: "99" goes out as 0x63 and "07" as 7.
        type(tool, ("MASK_HS" + d).constData(), "1");
        type(tool, ("MASK_HE" + d).constData(), "99");
        type(tool, ("MASK_VS" + d).constData(), "0");
        type(tool, ("MASK_VE" + d).constData(), "07");
        clickButton(tool, ("MASK_ON" + d).constData());
        // Mode and connect are read from the page, so each group is checked against whatever its
        // load reply showed.
        const int mode = item(tool, ("MASK_Mode" + d).constData());
        const int con = item(tool, ("MASK" + d + "_Con").constData());
        QByteArray expected = Bytes("21 57");
        expected += char(group - 1);
        expected += Bytes("00 01");
        expected += char(mode);
        expected += char(con);
        // The last byte, 01, is the position the load reported.
        expected += Bytes("01 63 00 07 01");
        expected.resize(14, '\0');
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void maskStepButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("upClicks"); // on MASK_SPn, from 1
        QTest::addColumn<QByteArray>("expected");
        // The step is 1 plus the up clicks, held at 8 (12 clicks still give 8). The bytes are mask
        // index, sub (04 up/down, 03 left/right, 05 H size, 06 V size), store flag 00, direction
        // (00 for U, L, HS, VS; 01 for the others), step and position.
        QTest::newRow("U, step 8") << "MASK_U1" << 7 << CommandBytes("21 57 00 04 00 00 08 01");
        QTest::newRow("D") << "MASK_D1" << 0 << CommandBytes("21 57 00 04 00 01 01 01");
        QTest::newRow("L") << "MASK_L2" << 2 << CommandBytes("21 57 01 03 00 00 03 01");
        QTest::newRow("R") << "MASK_R2" << 1 << CommandBytes("21 57 01 03 00 01 02 01");
        QTest::newRow("HS") << "HS_MASK3" << 3 << CommandBytes("21 57 02 05 00 00 04 01");
        QTest::newRow("HL") << "HL_MASK3" << 4 << CommandBytes("21 57 02 05 00 01 05 01");
        QTest::newRow("VS") << "VS_MASK4" << 5 << CommandBytes("21 57 03 06 00 00 06 01");
        QTest::newRow("VL, held at 8") << "VL_MASK4" << 12 << CommandBytes("21 57 03 06 00 01 08 01");
    }
    void maskStepButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, upClicks);
        QFETCH(QByteArray, expected);
        Tool tool;
        start(tool); // position 1
        // The group digit is the last character of the button name.
        const QString d = button.right(1);
        arrow(tool, ("MASK_SP" + d).toLatin1().constData(), true, upClicks);
        QVERIFY(tool.line->writes.isEmpty()); // the step spinner sends nothing
        clickButton(tool, button.toLatin1().constData());
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void maskSelectors_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("expected");
        // Sub 01 is mode and 02 is connect; then store flag 00, the item clicked, and position 01.
        QTest::newRow("MASK_Mode1 OFF") << "MASK_Mode1" << 0 << CommandBytes("21 57 00 01 00 00 01");
        QTest::newRow("MASK_Mode2 ON") << "MASK_Mode2" << 1 << CommandBytes("21 57 01 01 00 01 01");
        QTest::newRow("MASK3_Con OFF") << "MASK3_Con" << 0 << CommandBytes("21 57 02 02 00 00 01");
        QTest::newRow("MASK4_Con ON") << "MASK4_Con" << 1 << CommandBytes("21 57 03 02 00 01 01");
    }
    void maskSelectors()
    {
        QFETCH(QString, group);
        QFETCH(int, item);
        QFETCH(QByteArray, expected);
        Tool tool;
        start(tool);
        clickItem(tool, group.toLatin1().constData(), item);
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void maskPositionSpinnerWrapsAndGoesIntoEveryMaskCommand()
    {
        Tool tool;
        start(tool); // the camera reports position 1
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("01"));
        // Only this spinner wraps at the bottom; the 64 then goes into U1's command as 0x40.
        arrow(tool, "MASK_POS_UpDown", false); // 1 wraps to 64
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("64"));
        clickButton(tool, "MASK_U1");
        arrow(tool, "MASK_POS_UpDown", true); // 64 wraps to 1
        // 64 wraps to 1 and then steps to 2, so R4 (mask 03, sub 03, direction 01) carries
        // position 02. Typed 17 goes out as 0x11.
        arrow(tool, "MASK_POS_UpDown", true);
        clickButton(tool, "MASK_R4");
        type(tool, "MASK_POS", "17");
        clickButton(tool, "VL_MASK2");
        QCOMPARE(tool.line->commands(),
                 CommandList({"21 57 00 04 00 00 01 40", "21 57 03 03 00 01 01 02", "21 57 01 06 00 01 01 11"}));
        // Arrows step from a number the camera reported.
        replyTo(tool, "31 52 00", "A0 52 00 09");
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("09"));
        arrow(tool, "MASK_POS_UpDown", true);
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("10"));
    }

    void maskSaveWithANonNumberSendsNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // SAVE checks each mask edit against 0 to 255. "-1" fits within the two-character limit
        // and so reaches that check.
        QTest::newRow("letters") << "MASK_HS1" << "1x" << "'1x' is not a valid integer value.";
        QTest::newRow("empty") << "MASK_VE1" << "" << "'' is not a valid integer value.";
        QTest::newRow("negative") << "MASK_HE1" << "-1" << "'-1' is out of range (0 to 255).";
    }
    void maskSaveWithANonNumberSendsNothing()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Tool tool;
        start(tool);
        type(tool, edit.toLatin1().constData(), text);
        clickButton(tool, "MASK_ON1");
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.dialogs.messages.size(), 1);
        // Each refusal is shown as a single "error" message and writes nothing.
        QCOMPARE(tool.dialogs.messages[0].caption, QStringLiteral("error"));
        QCOMPARE(tool.dialogs.messages[0].text, message);
        // What the user typed stays.
        QCOMPARE(::text(tool, edit.toLatin1().constData()), text);
    }

    void maskSaveBeforeAnySelectionSendsNothing()
    {
        // The page's first load was cancelled: the selectors show nothing yet.
        Tool tool;
        tool.window->show();
        finishEasyLoad(tool);
        tool.showPage(PageEasy2);
        clickButton(tool, "CancelPush");
        QCOMPARE(tool.seq().TransferStep, 0);
        // With the first load cancelled, the selectors have no item chosen (-1), and SAVE refuses
        // with a message naming the group.
        QCOMPARE(item(tool, "MASK_Mode2"), -1);
        tool.line->clearWrites();
        for (const char *e : {"MASK_HS2", "MASK_HE2", "MASK_VS2", "MASK_VE2"})
            type(tool, e, "5");
        clickButton(tool, "MASK_ON2");
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.dialogs.messages.size(), 1);
        QCOMPARE(tool.dialogs.messages[0].text,
                 QStringLiteral("MASK2: choose OFF or ON for the mask and for Connect first."));
        clickItem(tool, "MASK_Mode2", 1);
        clickItem(tool, "MASK2_Con", 1);
        clickButton(tool, "MASK_ON2");
        // No position was ever reported, so every command carries MASK_POS's starting value 64
        // (0x40).
        QCOMPARE(tool.line->commands(), CommandList({"21 57 01 01 00 01 40", "21 57 01 02 00 01 40",
                                                "21 57 01 00 01 01 01 05 05 05 05 40"}));
    }

    void maskCommandsWithAPositionThatIsNotOne()
    {
        Tool tool;
        start(tool);
        type(tool, "MASK_POS", "7x");
        clickButton(tool, "MASK_U1");
        clickButton(tool, "MASK_POS_LOAD");
        type(tool, "MASK_POS", "65");
        clickButton(tool, "MASK_ON1");
        QVERIFY(tool.line->writes.isEmpty());
        // U1 and LOAD are each refused for "7x"; SAVE is refused for "65". The message text admits
        // 0, which LOAD and SAVE in turn skip without a message.
        QCOMPARE(tool.dialogs.messages.size(), 3);
        QCOMPARE(tool.dialogs.messages[0].text, QStringLiteral("'7x' is not a valid integer value."));
        QCOMPARE(tool.dialogs.messages[2].text, QStringLiteral("'65' is out of range (0 to 64)."));
    }

    void maskEchoShowsTheMoveAndEvenAWideNumber()
    {
        Tool tool;
        start(tool);
        clickButton(tool, "MASK_U1");
        QCOMPARE(tool.line->commands(), CommandList({"21 57 00 04 00 00 01 01"}));
        // The camera's echo carries the mask after the move.
        tool.line->reply({0xA0, 0x57, 0x00, 0x04, 0x00, 0x01, 0x00, 0x0A, 0xC8, 0x1D, 0x27, 0x01});
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("10"));
        QCOMPARE(text(tool, "MASK_HE1"), QStringLiteral("200"));
        QCOMPARE(text(tool, "MASK_VS1"), QStringLiteral("29"));
        QCOMPARE(text(tool, "MASK_VE1"), QStringLiteral("39"));
        QCOMPARE(tool.line->commands().size(), 1); // mode and connect unchanged: nothing sent back
        // SAVE sends the number shown, not a cut one.
        clickButton(tool, "MASK_ON1");
        // 0xC8 is the 200 shown, even though it is wider than the two characters a user may type.
        QCOMPARE(tool.line->commands()[1], CommandBytes("21 57 00 00 01 01 00 0A C8 1D 27 01"));
        tool.line->reply({0xA0, 0x57, 0x00, 0x00, 0x01, 0x01, 0x00, 0x0A, 0x14, 0x1D, 0x27, 0x01});
        QCOMPARE(text(tool, "MASK_HE1"), QStringLiteral("20"));
        // Once a two-digit value comes back, the edit's limit is two characters again.
        QCOMPARE(tool.ctl<QLineEdit>("MASK_HE1")->maxLength(), 2);
    }

    void errorReplyChangesNothing()
    {
        Tool tool;
        start(tool);
        clickButton(tool, "MASK_U1");
        // A first byte of 0x15 instead of 0xA0 marks an error reply: the edits and selectors keep
        // what the load showed, no message appears, and nothing is sent.
        tool.line->reply({0x15, 0x57, 0x00, 0x04, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03, 0x04, 0x01});
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("10"));
        QCOMPARE(item(tool, "MASK_Mode1"), 1);
        QVERIFY(tool.dialogs.messages.isEmpty());
        QCOMPARE(tool.line->commands().size(), 1);
    }

    // ---- position mask -------------------------------------------------------------

    void positionLoadAndSave_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<QByteArray>>("expected");
        // LOAD is a read (31) and SAVE a write (21), both sub 01 followed by the position: 5 as
        // 05, 64 as 40. Position 0, typed as "00" or "0", sends nothing and shows no message.
        QTest::newRow("LOAD 5") << "5" << "MASK_POS_LOAD" << QList<QByteArray>{CommandBytes("31 52 01 05")};
        QTest::newRow("SAVE 64") << "64" << "MASK_POS_SAVE" << QList<QByteArray>{CommandBytes("21 52 01 40")};
        QTest::newRow("LOAD at 0") << "00" << "MASK_POS_LOAD" << QList<QByteArray>{};
        QTest::newRow("SAVE at 0") << "0" << "MASK_POS_SAVE" << QList<QByteArray>{};
    }
    void positionLoadAndSave()
    {
        QFETCH(QString, position);
        QFETCH(QString, button);
        QFETCH(QList<QByteArray>, expected);
        Tool tool;
        start(tool);
        type(tool, "MASK_POS", position);
        clickButton(tool, button.toLatin1().constData());
        QCOMPARE(tool.line->commands(), expected);
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void positionZeroReportedByTheCameraLoadsNothing()
    {
        Tool tool;
        Easy2Replies replies;
        replies.position = "00";
        start(tool, replies);
        // A reported 0 shows as "00", and both position buttons then stay silent.
        QCOMPARE(text(tool, "MASK_POS"), QStringLiteral("00"));
        clickButton(tool, "MASK_POS_LOAD");
        clickButton(tool, "MASK_POS_SAVE");
        QVERIFY(tool.line->writes.isEmpty());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void loadReplyReloadsTheMasks()
    {
        Tool tool;
        start(tool);
        type(tool, "MASK_POS", "12");
        clickButton(tool, "MASK_POS_LOAD");
        QCOMPARE(tool.line->commands(), CommandList({"31 52 01 0C"}));
        tool.line->clearWrites();
        Easy2Replies loaded;
        loaded.masks[0] = "0C 00 00 00 05 06 07 08";
        loaded.motion = "00 00 00 00 00 00 00 00 00 00 00";
        // Answering LOAD sends the first mask read at once, with the loaded position 0x0C, while
        // the page load stays on Easy2.
        tool.answer({0x0C}); // the preset is loaded: the page's load runs again from step 1
        QCOMPARE(tool.seq().CurrentLoadPage, std::uint8_t(PageEasy2));
        QCOMPARE(tool.line->commands(), CommandList({"31 57 00 0C"}));
        answerLoad(tool, loaded);
        QCOMPARE(tool.line->commands(), CommandList({"31 57 00 0C", "31 57 01 0C", "31 57 02 0C", "31 57 03 0C",
                                                "31 5C 00 00", "31 5D 00 00", "31 5F 00"}));
        QCOMPARE(item(tool, "MASK_Mode1"), 0);
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("5"));
        QCOMPARE(text(tool, "MASK_VE1"), QStringLiteral("8"));
        QCOMPARE(item(tool, "MoDetect"), 0);
        QCOMPARE(tool.seq().TransferStep, 0);
    }

    // With the lens group waiting (PosLoad disabled) the lens read leaves beside
    // the reread, so every reply comes one command late; each group still shows
    // what the camera reported, and nothing goes back.
    void loadWithTheLensGroupWaitingShowsEveryGroup_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("freeze");
        QTest::newRow("Initial OFF") << 0 << 0;
        QTest::newRow("Freeze ON") << 1 << 1;
    }
    void loadWithTheLensGroupWaitingShowsEveryGroup()
    {
        QFETCH(int, initial);
        QFETCH(int, freeze);
        Tool tool;
        start(tool, {}, std::uint8_t(initial), std::uint8_t(freeze));
        // PosLoad disabled shows that the lens group is waiting.
        QVERIFY(!ownEnabled(tool.ctl<QWidget>("PosLoad")));
        QCOMPARE(item(tool, "MoLv"), 2);
        QCOMPARE(item(tool, "BlueBack"), 1);
        QCOMPARE(item(tool, "ColorBar"), 1);
        clickButton(tool, "MASK_POS_LOAD");
        // The camera answers every command in the order it came, with new values.
        const QList<QByteArray> data = {
            Bytes("00 00 00 00 00 00 00 00 00 00 00"), // 0x52 sub 1: the preset loaded
            Bytes("10 00 10 00 00 90 00 10"),          // 0x45 sub 0: zoom status
            Bytes("00 00 00 00 09 08 07 06"),          // 0x57, masks 1 to 4
            Bytes("01 01 01 01 01 02 03 04"),
            Bytes("00 00 00 00 00 00 00 00"),
            Bytes("01 01 00 00 0B 0C 0D 0E"),
            Bytes("01 06 00 00 00 00 00 01 02 00 00"), // 0x5C motion
            Bytes("00 00 03 00 01 00"),                // 0x5D power-on and colour bar
            Bytes("00 2A 00"),                         // 0x5F comm
        };
        // Each reply answers the i-th command sent, echoing that command's class and sub byte (its
        // bytes 1 and 2). Replies therefore pair with commands in send order, even though the page
        // reads each one a command late.
        for (int i = 0; i < data.size(); ++i) {
            const QList<QByteArray> sent = tool.line->commands();
            QVERIFY2(i < sent.size(), "the camera has nothing left to answer");
            // The data rows decode as: mask 1 HS 9, mask 2 VE 4, mask 4 VE 0x0E = 14; motion level
            // 6, with 0x01 in the last row byte, which is cell 41; power-on position 3; comm ID
            // 0x2A.
            QByteArray reply = Bytes("A0") + sent[i].mid(1, 2) + data[i];
            tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t *>(reply.constData()), std::size_t(reply.size()))));
        }
        QCOMPARE(tool.seq().TransferStep, 0);
        QCOMPARE(item(tool, "MASK_Mode1"), 0);
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("9"));
        QCOMPARE(text(tool, "MASK_VE2"), QStringLiteral("4"));
        QCOMPARE(text(tool, "MASK_VE4"), QStringLiteral("14"));
        QCOMPARE(item(tool, "MoDetect"), 1);
        QCOMPARE(item(tool, "MoLv"), 6);
        QCOMPARE(cellStates(tool), onlyCells({41}));
        QCOMPARE(item(tool, "MoTime"), 2);
        QVERIFY(!tool.ctl<QCheckBox>("MoOSD")->isChecked());
        QCOMPARE(item(tool, "BlueBack"), 0);
        QCOMPARE(item(tool, "P_ON_POS"), 0);
        QCOMPARE(tool.ctl<UpDown>("P_ON_P_UpDown")->position(), 3);
        QCOMPARE(item(tool, "ColorBar"), 0);
        QCOMPARE(tool.ctl<UpDown>("CommUpDown")->position(), 0x2A);
        QCOMPARE(item(tool, "CommMode"), 0);
        // Shown, not sent back, though the last reply came after the load's end.
        QCOMPARE(tool.line->commands(),
                 CommandList({"31 52 01 01", "31 45 00", "31 57 00 01", "31 57 01 01", "31 57 02 01",
                              "31 57 03 01", "31 5C 00 00", "31 5D 00 00", "31 5F 00"}));
    }

    void loadReplyOnAnotherPageReloadsNothing()
    {
        Tool tool;
        start(tool);
        clickButton(tool, "MASK_POS_LOAD");
        // The LOAD command is still unanswered when the page changes to Easy.
        tool.showPage(PageEasy); // the page change starts the Easy load
        finishEasyLoad(tool);
        tool.line->clearWrites();
        // The position load is sent again by hand, so the reply has a 0x52 sub 01 command to
        // answer while Easy is on show. No reload follows and no load is left running.
        tool.link().send({0x31, 0x52, 0x01, 0x01});
        tool.line->clearWrites();
        tool.answer({0x01});
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.seq().TransferStep, 0);
    }

    // ---- motion --------------------------------------------------------------------

    // A click sends all six row bytes; the clicked cell is bit `column` of byte `row`.
    void motionCellClick_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("top left") << 1 << CommandBytes("21 5C 02 01 00 00 00 00 00");
        QTest::newRow("top right") << 8 << CommandBytes("21 5C 02 80 00 00 00 00 00");
        QTest::newRow("second row, left") << 9 << CommandBytes("21 5C 02 00 01 00 00 00 00");
        // Cell 20 is row 2, column 3, so the third row byte holds 1 << 3 = 0x08.
        QTest::newRow("third row, column 3") << 20 << CommandBytes("21 5C 02 00 00 08 00 00 00");
        QTest::newRow("bottom left") << 41 << CommandBytes("21 5C 02 00 00 00 00 00 01");
        QTest::newRow("bottom right") << 48 << CommandBytes("21 5C 02 00 00 00 00 00 80");
    }
    void motionCellClick()
    {
        QFETCH(int, cell);
        QFETCH(QByteArray, expected);
        Tool tool;
        Easy2Replies replies;
        // All cells start clear, so each command carries only the clicked bit.
        replies.motion = "01 00 00 00 00 00 00 00 00 00 00";
        start(tool, replies);
        click(tool.window->findChild<QCheckBox *>(::cell(cell)));
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void motionCellClickKeepsTheOthers()
    {
        Tool tool;
        start(tool); // cells 1, 8 and 48 checked
        click(tool.window->findChild<QCheckBox *>(cell(8)));
        click(tool.window->findChild<QCheckBox *>(cell(10)));
        // The start has 0x81 in row 0 and 0x80 in row 5. Cell 8 clears 0x80 from row 0, leaving
        // 0x01; cell 10 then adds 0x02 to row 1. Each command repeats every row.
        QCOMPARE(tool.line->commands(),
                 CommandList({"21 5C 02 01 00 00 00 00 80", "21 5C 02 01 02 00 00 00 80"}));
    }

    void motionReplyTicksTheCells_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QList<bool>>("cells");
        QTest::newRow("0x80 in byte 6") << Bytes("80 00 00 00 00 00") << onlyCells({8});
        QTest::newRow("0x01 in byte 6") << Bytes("01 00 00 00 00 00") << onlyCells({1});
        QTest::newRow("0x80 in byte 11") << Bytes("00 00 00 00 00 80") << onlyCells({48});
        QTest::newRow("one of each row") << Bytes("02 04 08 10 20 40") << onlyCells({2, 11, 20, 29, 38, 47});
        QTest::newRow("none") << Bytes("00 00 00 00 00 00") << onlyCells({});
    }
    void motionReplyTicksTheCells()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QList<bool>, cells);
        Tool tool;
        start(tool);
        // The row bytes follow detection 01 and level 00; the trailing three bytes are time, OSD
        // and OSD position.
        QByteArray reply = Bytes("A0 5C 00 01 00") + rows + Bytes("00 00 00");
        // A motion read goes first, so the reply answers a read and is decoded as motion data.
        tool.link().send({0x31, 0x5C, 0x00, 0x00});
        tool.line->clearWrites();
        tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(reply.constData()), std::size_t(reply.size()))));
        QCOMPARE(cellStates(tool), cells);
    }

    // An echo that comes back after the user's next command left is not read
    // as the answer to that command, and nothing goes back because of it.
    void lateEchoesAreNotDecoded_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<QByteArray>("echo");
        QTest::newRow("motion area") << Bytes("21 5C 02 00 08 00 00 00 00") << Bytes("A0 5C 02 00 08 00 00 00 00");
        QTest::newRow("motion level") << Bytes("21 5C 01 00") << Bytes("A0 5C 01 00");
        QTest::newRow("power-on position") << Bytes("21 5D 02 09") << Bytes("A0 5D 02 09");
        QTest::newRow("comm mode") << Bytes("21 5F 01 00") << Bytes("A0 5F 01 00");
    }
    void lateEchoesAreNotDecoded()
    {
        QFETCH(QByteArray, write);
        QFETCH(QByteArray, echo);
        Tool tool;
        start(tool);
        // The write leaves through the link, and LOAD's read follows at once, so the echo arrives
        // while a different command is outstanding. Everything checked afterwards equals what
        // start loaded.
        tool.link().send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(write.constData()),
                                                       std::size_t(write.size())));
        clickButton(tool, "MASK_POS_LOAD"); // the next command, a read, leaves at once
        const QList<bool> cells = cellStates(tool);
        tool.line->clearWrites();
        tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(echo.constData()), std::size_t(echo.size()))));
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(cellStates(tool), cells);
        QCOMPARE(item(tool, "MoLv"), 2);
        QCOMPARE(item(tool, "P_ON_POS"), 1);
        QCOMPARE(tool.ctl<UpDown>("P_ON_P_UpDown")->position(), 5);
        QCOMPARE(item(tool, "CommMode"), 1);
        QCOMPARE(tool.ctl<UpDown>("CommUpDown")->position(), 0x21);
    }

    void motionReplyEnabling_data()
    {
        QTest::addColumn<QByteArray>("data"); // reply bytes 4..14
        QTest::addColumn<bool>("detection");
        QTest::addColumn<bool>("osd");
        QTest::newRow("detection OFF, OSD off") << Bytes("00 03 00 00 00 00 00 00 02 00 00") << false << false;
        QTest::newRow("detection ON, OSD on") << Bytes("01 03 00 00 00 00 00 00 02 01 01") << true << true;
        // Any non-zero detection or OSD byte counts as on, so 5 and 2 read as ON and checked.
        QTest::newRow("detection 5, OSD 2") << Bytes("05 03 00 00 00 00 00 00 02 02 00") << true << true;
    }
    void motionReplyEnabling()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, detection);
        QFETCH(bool, osd);
        Tool tool;
        Easy2Replies replies;
        // Start from the opposite state, so that every flag has to change.
        replies.motion = detection ? "00 00 00 00 00 00 00 00 00 00 00" : "01 00 00 00 00 00 00 00 00 01 00";
        start(tool, replies);
        QCOMPARE(ownEnabled(tool.ctl<QWidget>("MoLv")), !detection);
        tool.window->ReLoadClick(); // the motion reply arrives inside a load
        // Only the 0x5C read gets the tested body; the other load steps get a one-byte reply. The
        // guard caps the loop at 16 replies.
        for (int guard = 0; tool.seq().TransferStep != 0 && guard < 16; ++guard) {
            if (tool.link().store().cmd(2) == 0x5C) {
                QByteArray reply = Bytes("A0 5C 00") + data;
                tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t *>(reply.constData()), std::size_t(reply.size()))));
            } else {
                tool.answer({0x01});
            }
        }
        QCOMPARE(tool.seq().TransferStep, 0);
        for (const char *name : {"MoLv", "MoTime", "MoArea2"})
            QVERIFY2(ownEnabled(tool.ctl<QWidget>(name)) == detection, name);
        // The OSD position selector is enabled exactly when OSD is checked.
        QCOMPARE(ownEnabled(tool.ctl<QWidget>("MoOSDUD")), osd);
        QCOMPARE(tool.ctl<QCheckBox>("MoOSD")->isChecked(), osd);
        QCOMPARE(item(tool, "MoDetect"), detection ? 1 : 0);
        QCOMPARE(item(tool, "MoTime"), 2);
        // Nothing the load showed went back to the camera.
        for (const QByteArray &c : tool.line->commands())
            QCOMPARE(std::uint8_t(c[0]), std::uint8_t(0x31));
    }

    void motionSelectors_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item"); // -1: the check box
        QTest::addColumn<QByteArray>("expected");
        // Subs: 00 detection, 01 level, 03 time, 04 OSD, 05 OSD position; sub 02 carries the cell
        // rows.
        QTest::newRow("MoDetect OFF") << "MoDetect" << 0 << CommandBytes("21 5C 00 00");
        QTest::newRow("MoLv MAX") << "MoLv" << 7 << CommandBytes("21 5C 01 07");
        QTest::newRow("MoLv MIN") << "MoLv" << 0 << CommandBytes("21 5C 01 00");
        QTest::newRow("MoTime 60sec") << "MoTime" << 2 << CommandBytes("21 5C 03 02");
        QTest::newRow("MoTime 10sec") << "MoTime" << 0 << CommandBytes("21 5C 03 00");
        QTest::newRow("MoOSD off") << "MoOSD" << -1 << CommandBytes("21 5C 04 00");
        QTest::newRow("MoOSDUD UP (hidden, set by code)") << "MoOSDUD" << 0 << CommandBytes("21 5C 05 00");
    }
    void motionSelectors()
    {
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(QByteArray, expected);
        Tool tool;
        start(tool); // detection ON, level +2, 30sec, OSD on, OSD DOWN
        QObject *o = tool.window->findChild<QObject *>(control);
        if (auto *g = qobject_cast<RadioGroup *>(o)) {
            // MoOSDUD is hidden and cannot be clicked, so it is set in code; the command must
            // still follow the item change.
            if (g->isVisible())
                clickRadio(g->button(item));
            else
                g->setItemIndex(item);
        } else {
            click(qobject_cast<QAbstractButton *>(o));
        }
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void motionClickEnabling()
    {
        Tool tool;
        start(tool);
        // Detection OFF disables level, time and the cell area, and ON enables them again.
        // Unticking OSD disables MoOSDUD. Each click sends one command.
        clickItem(tool, "MoDetect", 0);
        for (const char *name : {"MoLv", "MoTime", "MoArea2"})
            QVERIFY2(!ownEnabled(tool.ctl<QWidget>(name)), name);
        clickItem(tool, "MoDetect", 1);
        for (const char *name : {"MoLv", "MoTime", "MoArea2"})
            QVERIFY2(ownEnabled(tool.ctl<QWidget>(name)), name);
        click(tool.ctl<QCheckBox>("MoOSD"));
        QVERIFY(!ownEnabled(tool.ctl<QWidget>("MoOSDUD")));
        click(tool.ctl<QCheckBox>("MoOSD"));
        QVERIFY(ownEnabled(tool.ctl<QWidget>("MoOSDUD")));
        QCOMPARE(tool.line->commands(), CommandList({"21 5C 00 00", "21 5C 00 01", "21 5C 04 00", "21 5C 04 01"}));
    }

    // ---- power-on, colour bar ------------------------------------------------------

    void powerOnControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("action"); // item to click; -1 up arrow, -2 down arrow
        QTest::addColumn<QByteArray>("expected");
        // Subs: 00 blue back, 01 power-on position on/off, 02 its number, 05 colour bar. The start
        // is at 5, so up sends 06 and down sends 04.
        QTest::newRow("BlueBack OFF") << "BlueBack" << 0 << CommandBytes("21 5D 00 00");
        QTest::newRow("P_ON_POS OFF") << "P_ON_POS" << 0 << CommandBytes("21 5D 01 00");
        QTest::newRow("P_ON_P_UpDown up") << "P_ON_P_UpDown" << -1 << CommandBytes("21 5D 02 06");
        QTest::newRow("P_ON_P_UpDown down") << "P_ON_P_UpDown" << -2 << CommandBytes("21 5D 02 04");
        QTest::newRow("ColorBar OFF") << "ColorBar" << 0 << CommandBytes("21 5D 05 00");
    }
    void powerOnControls()
    {
        QFETCH(QString, control);
        QFETCH(int, action);
        QFETCH(QByteArray, expected);
        Tool tool;
        start(tool); // all ON, position 5
        const QByteArray name = control.toLatin1();
        if (action >= 0)
            clickItem(tool, name.constData(), action);
        else
            arrow(tool, name.constData(), action == -1);
        QCOMPARE(tool.line->commands(), QList<QByteArray>{expected});
    }

    void powerOnPositionWrapsAndTypingSendsNothing()
    {
        Tool tool;
        Easy2Replies replies;
        replies.powerOn = "00 00 01 00 01 00";
        start(tool, replies);
        // The arrows send the new number (64 as 0x40, then 01); typing 30 into the edit sends
        // nothing.
        arrow(tool, "P_ON_P_UpDown", false); // 1 wraps to 64
        QCOMPARE(text(tool, "P_ON_POS_E"), QStringLiteral("64"));
        arrow(tool, "P_ON_P_UpDown", true); // and back to 1
        type(tool, "P_ON_POS_E", "30");
        QCOMPARE(tool.line->commands(), CommandList({"21 5D 02 40", "21 5D 02 01"}));
    }

    void hiddenPowerOnMaskSends()
    {
        // Not offered to the user, but kept in the page's commands.
        Tool tool;
        start(tool);
        // Turning P_ON_MASK from ON to OFF sends sub 03 with 00; the spinner's up from 7 sends sub
        // 04 with 08.
        tool.ctl<RadioGroup>("P_ON_MASK")->setItemIndex(0);
        auto *spinner = tool.ctl<UpDown>("P_ON_M_UpDown");
        spinner->setEnabled(true); // were it offered
        spinner->upButton()->click();
        QCOMPARE(tool.line->commands(), CommandList({"21 5D 03 00", "21 5D 04 08"}));
    }

    void powerOnReply()
    {
        Tool tool;
        start(tool);
        // Values that differ from what is shown, yet the echo rule holds: only
        // outside a load would the handlers send, and the load refuses.
        tool.window->ReLoadClick();
        tool.line->clearWrites();
        Easy2Replies r;
        // Reported as blue back OFF, power-on position OFF at 0x3F = 63, mask OFF at 2, and colour
        // bar OFF.
        r.powerOn = "00 00 3F 00 02 00";
        answerLoad(tool, r);
        QCOMPARE(item(tool, "BlueBack"), 0);
        QCOMPARE(item(tool, "P_ON_POS"), 0);
        QCOMPARE(tool.ctl<UpDown>("P_ON_P_UpDown")->position(), 63);
        QCOMPARE(item(tool, "P_ON_MASK"), 0);
        QCOMPARE(tool.ctl<UpDown>("P_ON_M_UpDown")->position(), 2);
        QCOMPARE(item(tool, "ColorBar"), 0);
        // Every command is a read, so none of the changed values was sent back.
        for (const QByteArray &c : tool.line->commands())
            QCOMPARE(std::uint8_t(c[0]), std::uint8_t(0x31));
    }

    // ---- comm ----------------------------------------------------------------------

    void commIdSendsOnlyOnSet()
    {
        Tool tool;
        Easy2Replies replies;
        replies.comm = "00 01 00";
        start(tool, replies);
        // The arrows and typing change CommID without sending. IDset sends sub 00 with the ID
        // shown: 100 as 0x64, then one up, 101 as 0x65.
        arrow(tool, "CommUpDown", false); // 1 wraps to 239
        QCOMPARE(text(tool, "CommID"), QStringLiteral("239"));
        arrow(tool, "CommUpDown", true); // and back to 1
        arrow(tool, "CommUpDown", true);
        type(tool, "CommID", "100");
        QVERIFY(tool.line->writes.isEmpty());
        clickButton(tool, "IDset");
        arrow(tool, "CommUpDown", true);
        clickButton(tool, "IDset");
        QCOMPARE(tool.line->commands(), CommandList({"21 5F 00 64", "21 5F 00 65"}));
        // The frames still carry the window's camera id, not the one set here.
        for (const QByteArray &f : tool.line->frames())
            QCOMPARE(std::uint8_t(f[15]), std::uint8_t(1));
    }

    void commIdOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // CommID accepts 1 to 239.
        QTest::newRow("240") << "240" << "'240' is out of range (1 to 239).";
        QTest::newRow("0") << "0" << "'0' is out of range (1 to 239).";
        QTest::newRow("letters") << "a1" << "'a1' is not a valid integer value.";
    }
    void commIdOutOfRangeIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Tool tool;
        start(tool);
        type(tool, "CommID", typed);
        clickButton(tool, "IDset");
        QVERIFY(tool.line->writes.isEmpty());
        QCOMPARE(tool.dialogs.messages.size(), 1);
        QCOMPARE(tool.dialogs.messages[0].text, message);
    }

    void commMode()
    {
        Tool tool;
        start(tool); // 1:N
        // Sub 01 is the comm mode, with 00 for 1:1 and 01 for 1:N.
        clickItem(tool, "CommMode", 0);
        clickItem(tool, "CommMode", 1);
        QCOMPARE(tool.line->commands(), CommandList({"21 5F 01 00", "21 5F 01 01"}));
    }

    // ---- refusals ------------------------------------------------------------------

    void nothingIsSentWhileALoadRuns()
    {
        // The load that LOAD's reply starts leaves the tabs, and so the page, usable.
        Tool tool;
        start(tool);
        clickButton(tool, "MASK_POS_LOAD");
        tool.answer({0x01});
        // After LOAD's reply a load is running, yet the page's controls stay enabled.
        QVERIFY(tool.seq().TransferStep != 0);
        QVERIFY(tool.ctl<QWidget>("MASK_Mode1")->isEnabled());
        tool.line->clearWrites();
        clickItem(tool, "MASK_Mode1", 0);
        clickButton(tool, "MASK_ON1");
        clickButton(tool, "MASK_U2");
        clickButton(tool, "MASK_POS_LOAD");
        clickButton(tool, "MASK_POS_SAVE");
        click(tool.window->findChild<QCheckBox *>(cell(5)));
        clickItem(tool, "MoDetect", 0);
        clickItem(tool, "BlueBack", 0);
        arrow(tool, "P_ON_P_UpDown", true);
        clickItem(tool, "ColorBar", 0);
        clickButton(tool, "IDset");
        clickItem(tool, "CommMode", 0);
        // Every action, from mask selectors to IDset, is refused with no write and no message.
        QVERIFY(tool.line->writes.isEmpty());
        QVERIFY(tool.dialogs.messages.isEmpty());
        // The user's changes stay on screen.
        QCOMPARE(item(tool, "MASK_Mode1"), 0);
        QVERIFY(tool.window->findChild<QCheckBox *>(cell(5))->isChecked());
        // The arrow's step from 5 still shows, as 6, though it was not sent.
        QCOMPARE(text(tool, "P_ON_POS_E"), QStringLiteral("6"));
    }

    // The mask view's controls are not the page's, even under the page's names.
    void maskViewNamesDoNotAnswerForThePage()
    {
        Tool tool;
        start(tool);
        QWidget *view = tool.window->maskView();
        QVERIFY(view);
        QVERIFY(!tool.window->isAncestorOf(view));
        // Decoys named like the page's controls inside the mask view.
        auto *panel9 = view->findChild<QWidget *>("Panel9");
        QVERIFY(panel9);
        auto *decoyEdit = new QLineEdit(panel9);
        decoyEdit->setObjectName("MASK_HS1");
        decoyEdit->setText("decoy");
        // Every decoy sits in the mask view, outside the window, under the name of a page control.
        auto *decoyGroup = new RadioGroup("MASK_Mode1", "MASK1", {"OFF", "ON"}, panel9);
        decoyGroup->setItemIndex(0);
        auto *decoyCell = new QCheckBox(panel9);
        decoyCell->setObjectName("MoCheck01");
        decoyCell->setChecked(true);

        clickButton(tool, "MASK_R1");
        // R1's echo sets the page's HS1 to 0x0D = 13 and leaves each decoy as it was.
        tool.line->reply({0xA0, 0x57, 0x00, 0x03, 0x00, 0x01, 0x00, 0x0D, 0x17, 0x1E, 0x28, 0x01});
        QCOMPARE(text(tool, "MASK_HS1"), QStringLiteral("13"));
        QCOMPARE(decoyEdit->text(), QStringLiteral("decoy"));
        QCOMPARE(decoyGroup->itemIndex(), 0);
        // The page's cell, not the decoy, is what a click encodes.
        click(tool.window->findChild<QCheckBox *>(cell(1))); // 1 was checked: now off
        // The page's cell 1 turns off, taking row 0 from 0x81 to 0x80; the checked decoy adds no
        // bit.
        QCOMPARE(tool.line->commands(), CommandList({"21 57 00 03 00 01 01 01", "21 5C 02 80 00 00 00 00 80"}));
        delete decoyEdit;
        delete decoyGroup;
        delete decoyCell;
    }

    // ---- command bytes as plain functions ------------------------------------------

    void commandFunctions()
    {
        using namespace easy2;
        // Arguments: mask index, the six values {mode, connect, HS, HE, VS, VE}, then the
        // position; the command gets sub 00 with store flag 01.
        QCOMPARE(frameOf(MaskSaveCommand(2, {1, 0, 10, 20, 30, 40}, 64)),
                 CommandBytes("21 57 02 00 01 01 00 0A 14 1E 28 40"));
        // Connect is sub 02; true becomes store flag 01, followed by value 01 and position 09.
        QCOMPARE(frameOf(MaskSettingCommand(3, MaskConnect, true, 1, 9)), CommandBytes("21 57 03 02 01 01 09"));
        QCOMPARE(frameOf(MaskStepCommand(0, MaskUpDown, false, 0, 8, 1)), CommandBytes("21 57 00 04 00 00 08 01"));
        // false gives a read (31) and true a write (21); position 33 goes out as 0x21.
        QCOMPARE(frameOf(PositionCommand(false, 33)), CommandBytes("31 52 01 21"));
        QCOMPARE(frameOf(PositionCommand(true, 1)), CommandBytes("21 52 01 01"));
        QCOMPARE(frameOf(MotionAreaCommand({1, 2, 3, 4, 5, 0x80})), CommandBytes("21 5C 02 01 02 03 04 05 80"));
        // The group digit goes between the prefix and the optional suffix.
        QCOMPARE(MaskControlName("MASK", 3, "_Con"), QByteArray("MASK3_Con"));
        QCOMPARE(MaskControlName("HS_MASK", 4), QByteArray("HS_MASK4"));
    }

    // ---- the simulated camera ------------------------------------------------------

    void cameraKeepsMasksPerPosition()
    {
        sim::CameraModel camera;
        auto *part = camera.part<sim::Easy2Camera>();
        QVERIFY(part);
        // The hex is placed from command byte 1 on, leaving byte 0 zero. The lambda returns answer
        // bytes 1 to 15, so index 0 is the A0 or 0x15 status.
        auto ask = [&camera](const char *hex) {
            sim::CameraModel::FrameBytes c{};
            const QByteArray b = Bytes(hex);
            for (int k = 0; k < b.size(); ++k)
                c[std::size_t(k + 1)] = std::uint8_t(b[k]);
            const auto r = camera.answer(c);
            return QByteArray(reinterpret_cast<const char *>(r.data()) + 1, 15);
        };
        // SAVE of mask 3 at 64, then a move up by 8 and a size step.
        QCOMPARE(ask("21 57 02 00 01 01 00 0A 14 1E 28 40").mid(0, 12), Bytes("A0 57 02 00 01 01 00 0A 14 1E 28 40"));
        QCOMPARE(part->maskStores, 1);
        // Moving up by 8 at position 64 lowers VS 0x1E to 0x16 and VE 0x28 to 0x20. Bytes 5 to 10
        // of each answer are mode, connect, HS, HE, VS and VE.
        QCOMPARE(ask("21 57 02 04 00 00 08 40").mid(5, 6), Bytes("01 00 0A 14 16 20"));
        // The HL step of 3 widens the mask: HE goes from 0x14 to 0x17.
        QCOMPARE(ask("21 57 02 05 00 01 03 40").mid(5, 6), Bytes("01 00 0A 17 16 20"));
        QCOMPARE(ask("21 57 02 01 00 00 40").mid(5, 1), Bytes("00"));
        QCOMPARE(ask("21 57 02 02 00 01 40").mid(5, 2), Bytes("00 01"));
        // The read of that position carries it; another position keeps its own.
        QCOMPARE(ask("31 57 02 40").mid(0, 11), Bytes("A0 57 02 40 00 00 01 0A 17 16 20"));
        QCOMPARE(ask("31 57 02 01").mid(5, 6), Bytes("00 01 0A 28 32 50"));
        // A position the camera does not have, or a fifth mask, is refused.
        QCOMPARE(std::uint8_t(ask("31 57 00 00")[0]), std::uint8_t(0x15));
        QCOMPARE(std::uint8_t(ask("31 57 04 01")[0]), std::uint8_t(0x15));
        QCOMPARE(std::uint8_t(ask("21 57 00 07 00 00 01 01")[0]), std::uint8_t(0x15));
        // Moves stop at the edges.
        QCOMPARE(ask("21 57 00 03 00 00 08 05").mid(5, 6), Bytes("01 00 02 20 0A 28"));
        QCOMPARE(ask("21 57 00 03 00 00 08 05").mid(5, 6), Bytes("01 00 00 1E 0A 28"));
    }

    void cameraKeepsMotionPowerOnAndComm()
    {
        sim::CameraModel camera;
        auto *part = camera.part<sim::Easy2Camera>();
        auto ask = [&camera](const char *hex) {
            sim::CameraModel::FrameBytes c{};
            const QByteArray b = Bytes(hex);
            for (int k = 0; k < b.size(); ++k)
                c[std::size_t(k + 1)] = std::uint8_t(b[k]);
            const auto r = camera.answer(c);
            return QByteArray(reinterpret_cast<const char *>(r.data()) + 1, 15);
        };
        for (const char *write : {"21 5C 00 01", "21 5C 01 07", "21 5C 02 01 00 00 00 00 80", "21 5C 03 02",
                                  "21 5C 04 01", "21 5C 05 01"})
            QCOMPARE(std::uint8_t(ask(write)[0]), std::uint8_t(0xA0));
        // The motion read returns every value written: detection 01, level 07, rows 01 0 0 0 0 80,
        // time 02, OSD 01, OSD position 01.
        QCOMPARE(ask("31 5C 00 00").mid(0, 14), Bytes("A0 5C 00 01 07 01 00 00 00 00 80 02 01 01"));
        for (const char *write : {"21 5D 00 01", "21 5D 01 01", "21 5D 02 21", "21 5D 03 01", "21 5D 04 40",
                                  "21 5D 05 01"})
            QCOMPARE(std::uint8_t(ask(write)[0]), std::uint8_t(0xA0));
        QCOMPARE(ask("31 5D 00 00").mid(0, 9), Bytes("A0 5D 00 01 01 21 01 40 01"));
        QCOMPARE(ask("21 5F 00 EF").mid(0, 4), Bytes("A0 5F 00 EF"));
        QCOMPARE(ask("21 5F 01 01").mid(0, 4), Bytes("A0 5F 01 01"));
        // The comm read returns ID 0xEF = 239 and mode 01.
        QCOMPARE(ask("31 5F 00").mid(0, 6), Bytes("A0 5F 00 00 EF 01"));
        QCOMPARE(part->commId, std::uint8_t(239));
    }

    void againstTheSimulatedCamera()
    {
        ScriptedDialogs dialogs;
        auto *camera = new sim::SimTransport;
        // A zero time per byte lets frames pass without delay; the QTRY waits still let the event
        // loop deliver them.
        camera->setMicrosecondsPerByte(0);
        auto *part = camera->model().part<sim::Easy2Camera>();
        // Mask index 1 at position 1 is the page's MASK2: HS 11 and VE 44.
        part->mask(1, 1) = {1, 1, 11, 22, 33, 44};
        part->motionArea = {0x01, 0, 0, 0, 0, 0x80};
        part->motionDetect = 1;
        part->commId = 77;
        TFH7Q3 window(camera, QStringLiteral("simulated camera"), &dialogs);
        window.show();
        auto loaded = [&window] { return window.sequencer().TransferStep == 0; };
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        window.findChild<QTabWidget *>("PageControl1")->setCurrentIndex(PageEasy2);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 5000);
        auto edit = [&window](const char *name) { return window.findChild<QLineEdit *>(name)->text(); };
        QCOMPARE(edit("MASK_POS"), QStringLiteral("01"));
        QCOMPARE(window.findChild<RadioGroup *>("MASK2_Con")->itemIndex(), 1);
        QCOMPARE(edit("MASK_HS2"), QStringLiteral("11"));
        QCOMPARE(edit("MASK_VE2"), QStringLiteral("44"));
        QVERIFY(window.findChild<QCheckBox *>(cell(1))->isChecked());
        QVERIFY(window.findChild<QCheckBox *>(cell(48))->isChecked());
        QVERIFY(!window.findChild<QCheckBox *>(cell(2))->isChecked());
        QCOMPARE(edit("CommID"), QStringLiteral("77"));

        // A move: the camera's echo brings the moved mask into the edits.
        QTest::mouseClick(window.findChild<QPushButton *>("MASK_D2"), Qt::LeftButton);
        // D2 moves mask 2 down by one step, from VS 33 and VE 44 to 34 and 45.
        QTRY_COMPARE_WITH_TIMEOUT(edit("MASK_VS2"), QStringLiteral("34"), 3000);
        QCOMPARE(edit("MASK_VE2"), QStringLiteral("45"));
        // A cell: the camera keeps all six bytes.
        QTest::mouseClick(window.findChild<QCheckBox *>(cell(12)), Qt::LeftButton);
        // Cell 12 is row 1, column 3, so the camera's second row byte becomes 0x08.
        QTRY_COMPARE_WITH_TIMEOUT(part->motionArea[1], std::uint8_t(0x08), 3000);
        // A preset's masks: LOAD of position 9 reads that position's masks.
        part->mask(9, 0) = {0, 1, 1, 2, 3, 4};
        part->commId = 99;
        auto *pos = window.findChild<QLineEdit *>("MASK_POS");
        pos->selectAll();
        QTest::keyClicks(pos, "9");
        QTest::mouseClick(window.findChild<QPushButton *>("MASK_POS_LOAD"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(edit("MASK_VE1"), QStringLiteral("4"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 3000);
        QCOMPARE(window.findChild<RadioGroup *>("MASK1_Con")->itemIndex(), 1);
        QCOMPARE(camera->model().positionNo, std::uint8_t(9));
        QCOMPARE(edit("CommID"), QStringLiteral("99"));
        // Only what the user did was written: the move, the cell.
        QCOMPARE(part->motionLevel, std::uint8_t(3));
        QVERIFY(dialogs.messages.isEmpty());
    }
};

// The page's widgets need a full QApplication.
QTEST_MAIN(TestEasy2Page)
#include "tst_easy2page.moc"
