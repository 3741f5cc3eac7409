// The Debug page as a technician drives it: registers by name, both EEPROM
// spaces, the free command line, the RAM read-out and write, area sampling,
// OSD data, the lens motors and the store commands. Every check is on the
// frames the camera sees and the texts the page shows.

#include "link/frame.h"
#include "service/debugpage.h"
#include "sim/debugcamera.h"
#include "sim/simtransport.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// The register list, item index = register number.
const char *const REGISTER_ITEMS[] = {
    "00 dummy", "01 DSP FRONT,Y-IN", "02 DSP FRONT", "03 DSP TEST DATA", "04 DSP TEST DATA",
    "05 DSP ﾌｨﾙﾀ", "06 DSP VｴﾝﾊﾝｻIN HighClip", "07 DSP HｴﾝﾊﾝｻIN BaseClip",
    "08 DSP Hｴﾝﾊﾝｻ BaseClip", "09 DSP ｴﾝﾊﾝｻ HighClip", "0A DSP Vｴﾝﾊﾝｻ BaseClip",
    "0B DSP Y-setup,Y-DLY", "0C DSP Y-ped", "0D DSP Y-GAMMA", "0E DSP C-GAMMA", "0F DSP GAMMAout",
    "10 DSP C-Limit(a)", "11 DSP C-Limit(b)", "12 DSP C-Limit(c)", "13 DSP C-Limit(d)",
    "14 DSP C-Matrix(r_a)", "15 DSP C-Matrix(g_a)", "16 DSP C-Matrix(b_a)", "17 DSP C-Matrix(r_b)",
    "18 DSP C-Matrix(g_b)", "19 DSP C-Matrix(b_b)", "1A DSP C-Matrix(r_c)", "1B DSP C-Matrix(g_c)",
    "1C DSP C-Matrix(b_c)", "1D DSP C-Matrix(r_d)", "1E DSP C-Matrix(g_d)", "1F DSP C-Matrix(b_d)",
    "20 DSP Rsetup", "21 DSP Gsetup", "22 DSP Bsetup", "23 DSP Rgain", "24 DSP Ggain",
    "25 DSP Bgain", "26 DSP Roffset", "27 DSP Goffset", "28 DSP Boffset", "29 DSP R,Bped",
    "2A DSP Gped,CYﾍﾞｰｽｸﾘｯﾌﾟ", "2B DSP R-G,B-G gain", "2C DSP Kr-g･b-g(+)", "2D DSP Kb-g･r-g(+)",
    "2E DSP Kr-g･b-g(-)", "2F DSP Kb-g･r-g(-)", "30 DSP C-Y gain,Enh gain", "31 DSP CONT1",
    "32 DSP CONT2", "33 DSP Y-ped2,Y-BLK", "34 DSP Y-HighClip", "35 DSP AKAKIDO",
    "36 DSP MOD DATA A,B", "37 DSP MOD DATA C,D", "38 DSP C-MOD ﾊﾞｰｽﾄﾚﾍﾞﾙ", "39 DSP AREA",
    "3A DSP Front Long H-CLIP", "3B DSP WB-DATA Limit", "3C DSP WB_YLimit,YPROCC", "3D DSP YPROCC",
    "3E DSP CONT", "3F DSP TEST DATA", "40 TG MODE", "41 TG HS-Pulse Phase", "42 TG HS-Pulse Dly",
    "43 TG V-SHUT Normal", "44 TG V-SHUT High", "45 TG H-SHUT Normal", "46 TG H-SHUT High",
    "47 TG PBLK(START/END)", "48 TG HOBP(START/END)", "49 TG CP(START/END) ",
    "4A TG XV1(START/END)", "4B TG XV2(START/END)", "4C TG XV3(START/END)", "4D TG XV4(START/END)",
    "4E TG XSUB(START/END/LSUB)", "4F TG XSG1(START/END)", "50 TG XSG2(START/END)",
    "51 TG MOD1(START/END)", "52 TG MOD2(START/END)", "53 TG V(PGON/SLOAD/VSTOP)",
    "54 SSG HCLR,AREA", "55 SSG CHD,CBLK", "56 SSG HSYNC", "57 SSG EQ,VSER", "58 SSG BF",
    "59 SSG TGHD", "5A SSG TGHD2,CP2", "5B SSG VD2,HSYNCe", "5C SSG AREA-VBLK", "5D TG,SSG CONT",
    "5E DSP ZOOM MagA", "5F DSP ZOOM VA", "60 DSP ZOOM VB", "61 DSP ZOOM TG V-HS",
    "62 DSP FRONT Y-Short", "63 DSP FRONT MODE", "64 DSP FRONT LM shiftA", "65 DSP FRONT LM shiftB",
    "66 DSP WB-Ylevel A", "67 DSP WB-Ylevel B", "68 DSP FRONT MODE A", "69 DSP FRONT MODE B",
    "6A DSP TEST DATA", "6B DSP TEST DATA", "6C DSP TEST DATA", "6D DSP KIZU_A Xposi",
    "6E DSP KIZU_A Yposi", "6F DSP TEST DATA", "70 DSP TEST DATA", "71 DSP TEST DATA",
    "72 DSP TEST DATA", "73 DSP AWB係数", "74 DSP AWB係数", "75 DSP Y-C係数", "76 DSP Y-C係数",
    "77 DSP Y-C係数", "78 DSP AWB Rgain上限", "79 DSP AWB Rgain下限", "7A DSP AWB Bgain上限",
    "7B DSP AWB Bgain下限", "7C DSP IRIS 48AREA", "7D DSP IRIS 48AREA", "7E DSP IRIS 48AREA",
    "7F DSP IRIS 48AREA", "80 DSP SD out", "81 DSP FRONT γ(Long)", "82 DSP FRONT γ(Short)",
    "83 DSP FRONT Y-Hclip(Long)", "84 DSP FRONT Y-Hclip(Short)", "85 DSP FRONT Y-Ped",
    "86 DSP FRONT Y-Gain", "87 DSP FRONT Vaddress(Long)", "88 DSP FRONT Vaddress(Short)",
    "89 DSP FRONT Vaddress(Read)", "8A DSP FRONT V-Wstart", "8B DSP FRONT V-Rstart",
    "8C DSP Ymix Level A/Gain-A", "8D DSP Ymix Level A/Gain-C", "8E DSP Gain-B",
    "8F DSP C-Long/Short gain", "90 DSP C-Long BC", "91 DSP C-Short BC", "92 DSP C-MIX gain",
    "93 DSP C-MIX BC", "94 DSP Y-Long BC", "95 DSP Y-Short BC", "96 DSP Y-MIX gain",
    "97 DSP TEST DATA", "98 DSP TEST DATA", "99 DSP AF VBPF BC", "9A DSP AF H-start/end",
    "9B DSP AF V-start/end", "9C DSP AF BPF-A BC", "9D DSP AF BPF-B BC", "9E DSP AF HL level",
    "9F DSP AF BPF select", "A0 DSP IRIS H-start/end", "A1 DSP IRIS V-start/end",
    "A2 DSP MASK-A H-start/end", "A3 DSP MASK-A V-start/end", "A4 DSP MASK-B H-start/end",
    "A5 DSP MASK-B V-start/end", "A6 DSP MASK-C H-start/end", "A7 DSP MASK-C V-start/end",
    "A8 DSP MASK-D H-start/end", "A9 DSP MASK-D V-start/end", "AA DSP WDR-AREA H-start/end",
    "AB DSP WDR-AREA V-start/end", "AC DSP WDR-AREA Gain", "AD DSP KIZU-B Hposi",
    "AE DSP KIZU-B Vposi", "AF DSP KIZU-C Hposi", "B0 DSP KIZU-C Vposi", "B1 DSP W-WB Rgain High",
    "B2 DSP W-WB Bgain High", "B3 DSP W-WB Rgain Middle", "B4 DSP W-WB Bgain Middle",
    "B5 DSP W-WB Outdoor Low", "B6 DSP W-WB Indoor High", "B7 DSP BFout(START/END)",
    "B8 DSP OSD1,2 Y-Level", "B9 DSP OSD1 Cr,Cb", "BA DSP OSD2 Cr,Cb", "BB DSP Knee/Deknee point",
    "BC DSP Line Hosei Keisu", "BD DSP H-Phase", "BE DSP Trig MODE", "BF DSP TEST DATA",
    "C0 DSP KH2A", "C1 DSP KV2A", "C2 DSP KH2B", "C3 DSP KV2B", "C4 DSP KH2C", "C5 DSP KV2C",
    "C6 DSP KH2D", "C7 DSP KV2D", "C8 DSP KH2E", "C9 DSP KV2E", "CA DSP KH2F", "CB DSP KV2F",
    "CC DSP KH2G", "CD DSP KV2G", "CE DSP KH2H", "CF DSP KV2H", "D0 DSP KH2I", "D1 DSP KV2I",
    "D2 DSP KH2J", "D3 DSP KV2J", "D4 DSP KH2K", "D5 DSP KV2K", "D6 DSP KH2L", "D7 DSP KV2L",
    "D8 DSP KH2M", "D9 DSP KV2M", "DA DSP KH2N", "DB DSP KV2N", "DC DSP KH2O", "DD DSP KV2O",
    "DE DSP FPON", "DF DSP WCCD", "E0 DSP SLH", "E1 DSP SLG", "E2 DSP HCYL", "E3 DSP YSP",
    "E4 DSP WBB", "E5 DSP SPIXH", "E6 DSP SPIXA", "E7 DSP HBF", "E8 DSP VBF", "E9 DSP KPH",
    "EA DSP KPV", "EB AGC 0", "EC AGC 1", "ED AGC 2", "EE AGC 3", "EF AGC 4", "F0 AGC 5",
    "F1 AGC 6", "F2 AGC 7", "F3 AGC 8", "F4 AGC 9", "F5 AGC A", "F6 AGC B",
};

// Every check on what the page sent goes through here. It compares the command bytes recorded
// since the last clearWrites, in the order they were written, with CommandList texts such as "31
// 0A 40".
QList<QByteArray> sent(Tool &tool)
{
    return tool.line->commands(14);
}

// Feeds a reply with reply byte 1 `status` and reply bytes 2.. from hex text.
void reply(Tool &tool, std::uint8_t status, const char *hex)
{
    // Builds the 15 reply bytes: the status first, then the hex bytes, zero-padded by resize. For
    // example, reply(tool, 0xA0, "0A 40 12 34") gives A0 0A 40 12 34 followed by ten zeros. Any
    // hex past 14 bytes is cut off. The tests use 0xA0 for a normal reply and 0x15 for one the
    // page shows as an error.
    QByteArray r;
    r.append(char(status));
    r.append(Bytes(hex));
    r.resize(15, '\0');
    // The framed reply reaches the page as if the camera had sent it, so the page's whole reply
    // handling runs.
    tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(r.constData()), 15)));
}

// When a lookup misses, the warning names the control before the null pointer makes the calling
// check fail, so the log shows which name did not resolve.
template <class T> T *find(Tool &tool, const char *name)
{
    T *found = tool.ctl<T>(name);
    if (!found)
        qWarning("no control %s", name);
    return found;
}

QLineEdit *edit(Tool &tool, const char *name)
{
    return find<QLineEdit>(tool, name);
}

// Types `text` over the whole content of an edit, one key at a time.
void type(QLineEdit *e, const QString &text)
{
    // Selecting first makes the keys replace the old text. Each key is its own edit, so typing
    // "20" shows the page "2" and then "20". Several tests depend on this per-digit reaction, for
    // example RamCount starting two read-outs.
    e->selectAll();
    QTest::keyClicks(e, text);
}

void click(Tool &tool, const char *name)
{
    // A real left click on the named push button, so the button's clicked signal fires as it does
    // for a user.
    QTest::mouseClick(find<QPushButton>(tool, name), Qt::LeftButton);
}

void clickSpin(Tool &tool, const char *name, bool up)
{
    // SpinButton exposes its two arrows as buttons. Clicking one steps the edit it belongs to by
    // one, in the direction given by up.
    auto *spin = find<SpinButton>(tool, name);
    QTest::mouseClick(up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
}

// Service mode entered, the Debug page shown and loaded; the line's record cleared.
void start(Tool &tool)
{
    // The order matters. The pwl text unlocks the Debug tab (debugTabHiddenUntilServiceMode shows
    // it is hidden otherwise), so it must be set before showPage. The second finishLoad waits out
    // the page's own load. TransferStep 0 confirms the sequencer is idle before the record and the
    // dialogs are cleared.
    tool.window->show();
    tool.finishLoad();
    tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
    tool.showPage(PageDebug);
    tool.finishLoad();
    QCOMPARE(tool.seq().TransferStep, 0);
    tool.line->clearWrites();
    tool.dialogs.clear();
}

// Chooses "40 TG MODE" by typing its number into the list, as a user does.
void chooseTgMode(Tool &tool)
{
    // The list is not editable, so the typed keys select by keyboard search over the item texts.
    // "40 TG MODE" is the first item beginning with "40", and its index is 0x40 = 64.
    auto *list = find<QComboBox>(tool, "DspAdr");
    QTest::keyClicks(list, QStringLiteral("40"));
    QCOMPARE(list->currentIndex(), 0x40);
}

// Answers the last RAM read with the two bytes the simulated camera holds
// there (the low byte of each address).
void answerRam(Tool &tool)
{
    // The address comes from command bytes 3 and 4 of the last stored command. A read "31 0D EE 02
    // 01" gives 0xEE02 and the answer {0x02, 0x02, 0x03}: byte 4 repeats the low address byte, and
    // the two data bytes are the low bytes of EE02 and EE03. That is why every dump in these tests
    // reads 00 01 02 and so on.
    const FrameStore &s = tool.link().store();
    const int address = s.cmd(3) * 256 + s.cmd(4);
    tool.answer({s.cmd(4), std::uint8_t(address & 0xFF), std::uint8_t((address + 1) & 0xFF)});
}

// The same, as a camera that repeats only the address's high byte (reply
// byte 3) and answers 0 in byte 4.
void answerRamHighByteOnly(Tool &tool)
{
    // Same data bytes as answerRam, but reply byte 4 is 0, so the page has to match the reply on
    // the command code and the high byte alone.
    const FrameStore &s = tool.link().store();
    const int address = s.cmd(3) * 256 + s.cmd(4);
    tool.answer({0x00, std::uint8_t(address & 0xFF), std::uint8_t((address + 1) & 0xFF)});
}

QStringList ramReads(int start, int count)
{
    // Each read returns two bytes, so the addresses step by 2. ramReads(0xEE00, 2) gives "31 0D ee
    // 00 01" and "31 0D ee 02 01". The hex digits come out in lower case from arg.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("31 0D %1 %2 01")
                   .arg((start + 2 * i) >> 8, 2, 16, QLatin1Char('0'))
                   .arg((start + 2 * i) & 0xFF, 2, 16, QLatin1Char('0'));
    return out;
}

QString dumpLine(int first, int n)
{
    // One memo line as the page lays it out: each byte in HexByteText form followed by a space,
    // trailing space included. Values are masked to 8 bits, so dumpLine(0xF0, 16) runs F0 to FF.
    QString line;
    for (int i = 0; i < n; ++i)
        line += HexByteText(unsigned(first + i) & 0xFF) + QLatin1Char(' ');
    return line;
}

DebugPage *page(Tool &tool)
{
    // Gives the tests access to the page's running state through ramReadRunning and
    // areaSamplingRunning, which the window's controls do not show.
    return tool.window->findChild<DebugPage *>();
}

} // namespace

// Each slot builds its own Tool, so no page or line state carries over between tests. The one
// exception is m_listTool, which every registerItemsInOrder row shares and cleanupTestCase
// releases.
class TestDebugPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<Tool> m_listTool;

private slots:
    void cleanupTestCase() { m_listTool.reset(); }

    // --- the page and its controls ------------------------------------------

    void loadReadsTheTwoRegistersAndDisablesPanel2()
    {
        // The Debug page's load reads register 01 and then register 40. Panel2 stays disabled
        // until both replies have arrived.
        Tool tool;
        tool.window->show();
        tool.finishLoad();
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        auto *tabs = find<QTabWidget>(tool, "PageControl1");
        QVERIFY(tabs->isTabVisible(PageDebug));
        QCOMPARE(tabs->tabText(PageDebug), QStringLiteral("Debug"));
        QCOMPARE(tabs->widget(PageDebug)->objectName(), QStringLiteral("TabSheet2"));
        tool.line->clearWrites();
        tool.showPage(PageDebug);
        // While the load runs, every control inside Panel2 is out of reach, and
        // editsHaveTheirTextsAndLengths checks that each edit lies inside it.
        QVERIFY(!find<QWidget>(tool, "Panel2")->isEnabled());
        // The register 01 reply is no own update of DspData while nothing is chosen.
        tool.answer({0x40, 0x00});
        tool.answer({0x00, 0x00});
        // The reply of register 40 arrives while no list item is chosen, so DspData keeps its
        // design text "Data" instead of showing 0000.
        QCOMPARE(sent(tool), CommandList({"31 0A 01", "31 0A 40"}));
        QVERIFY(find<QWidget>(tool, "Panel2")->isEnabled());
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("Data"));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void debugTabHiddenUntilServiceMode()
    {
        // Without the pwl text only the normal pages are offered; start() is what makes the Debug
        // tab visible.
        Tool tool;
        tool.window->show();
        tool.finishLoad();
        QVERIFY(!find<QTabWidget>(tool, "PageControl1")->isTabVisible(PageDebug));
    }

    // The design texts and length limits. The limits decide when the page acts: DSP data, EEPROM
    // and OSD edits react on their last allowed digit, for example the fourth digit for a length
    // of 4.
    void editsHaveTheirTextsAndLengths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("DspData") << "DspData" << "Data" << 4;
        QTest::newRow("DspRadix") << "DspRadix" << "FFFF" << 4;
        QTest::newRow("eepadr") << "eepadr" << "0000" << 4;
        QTest::newRow("Eepdata") << "Eepdata" << "Data" << 4;
        QTest::newRow("eepadr2") << "eepadr2" << "0000" << 4;
        QTest::newRow("Eepdata2") << "Eepdata2" << "Data" << 4;
        QTest::newRow("SendBuffer") << "SendBuffer" << "SendBuffer" << 32767;
        QTest::newRow("ramAdr") << "ramAdr" << "EE00" << 4;
        QTest::newRow("RamCount") << "RamCount" << "10" << 2;
        QTest::newRow("ramAdrwr") << "ramAdrwr" << "EE00" << 4;
        QTest::newRow("ram_send_buff") << "ram_send_buff" << "00" << 2;
        QTest::newRow("osdt") << "osdt" << "osdt" << 4;
        QTest::newRow("osd8") << "osd8" << "dt" << 2;
    }
    void editsHaveTheirTextsAndLengths()
    {
        QFETCH(QString, name);
        Tool tool;
        start(tool);
        auto *e = tool.window->findChild<QLineEdit *>(name);
        QVERIFY(e);
        QTEST(e->text(), "text");
        QTEST(e->maxLength(), "maxLength");
        // All edits sit inside Panel2, so disabling Panel2 during a load covers every one of them.
        QVERIFY(find<QWidget>(tool, "Panel2")->isAncestorOf(e));
    }

    // The two Stop buttons are expected hidden; hiddenStopButtonsStopTheirMotor shows they still
    // send their stop command when clicked from code.
    void buttonsAndBoxesHaveTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        QTest::newRow("RamSend") << "RamSend" << "Send" << true;
        QTest::newRow("sw_save") << "sw_save" << "Save" << true;
        QTest::newRow("samp") << "samp" << "Area samp" << true;
        QTest::newRow("btn_ram_w") << "btn_ram_w" << "Write" << true;
        QTest::newRow("mz_wide") << "mz_wide" << "Wide" << true;
        QTest::newRow("mz_tele") << "mz_tele" << "Tele" << true;
        QTest::newRow("mz_stop") << "mz_stop" << "Stop" << false;
        QTest::newRow("mf_inf") << "mf_inf" << "Inf" << true;
        QTest::newRow("mf_near") << "mf_near" << "Near" << true;
        QTest::newRow("mf_stop") << "mf_stop" << "Stop" << false;
        QTest::newRow("PresetSave") << "PresetSave" << "PresetSave" << true;
        QTest::newRow("NoWrite") << "NoWrite" << "NoWrite(EEP)" << true;
        // In a button text "&&" escapes the mnemonic marker, so the box shows "& RAM" with one
        // ampersand.
        QTest::newRow("EEP_RAM shows one ampersand") << "EEP_RAM" << "&& RAM" << true;
        QTest::newRow("RamRepeat") << "RamRepeat" << "Repeat" << true;
    }
    void buttonsAndBoxesHaveTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        Tool tool;
        start(tool);
        auto *b = tool.window->findChild<QAbstractButton *>(name);
        QVERIFY(b);
        QTEST(b->text(), "caption");
        QCOMPARE(b->isVisible(), shown);
        if (auto *box = qobject_cast<QCheckBox *>(b))
            QVERIFY(!box->isChecked());
    }

    // The titles are compared exactly, leading and trailing spaces included.
    void groupsAndGuides()
    {
        Tool tool;
        start(tool);
        const std::pair<const char *, const char *> groups[] = {
            {"GroupBox3", " DSP"}, {"GroupBox4", "EEPROM"}, {"GroupBox23", "EEPROM 2"},
            {"GroupBox7", "Command"}, {"GroupBox9", " RAM "}, {"OSD", "OSD"},
            {"GroupBox14", "Zoom"}, {"GroupBox15", "Focus"}};
        for (const auto &[name, caption] : groups) {
            auto *g = find<QGroupBox>(tool, name);
            QVERIFY2(g, name);
            QCOMPARE(g->title(), QString::fromLatin1(caption));
        }
        // The two labels are column guides above the register and dump displays.
        QCOMPARE(find<QLabel>(tool, "Label5")->text(), QStringLiteral("+0 +1 +2 +3 +4 +5 +6 +7 +8"));
        QCOMPARE(find<QLabel>(tool, "Label30")->text(),
                 QStringLiteral("+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F"));
        // Memo1 starts read-only; typedRamAddressIsAlignedAndReadInEightReads shows that a
        // finished dump leaves it editable.
        QVERIFY(find<QPlainTextEdit>(tool, "Memo1")->isReadOnly());
        QVERIFY(find<QPlainTextEdit>(tool, "RdAdr")->isReadOnly());
        QVERIFY(find<SpinButton>(tool, "DspDatSpin"));
        for (const char *spin : {"CSpinButton6", "CSpinButton7", "CSpinButton8", "CSpinButton9"})
            QVERIFY2(find<SpinButton>(tool, spin), spin);
        auto *list = find<QComboBox>(tool, "DspAdr");
        QCOMPARE(list->count(), 247);
        // No item is chosen after the load, which is why DSP data edits and spins send nothing
        // until the user picks a register.
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(!list->isEditable());
    }

    // Rows are named by the two-digit hex index, matching the number each item text begins with.
    void registerItemsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        for (int i = 0; i < int(std::size(REGISTER_ITEMS)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'))))
                << i << QString::fromUtf8(REGISTER_ITEMS[i]);
    }
    void registerItemsInOrder()
    {
        // This window is never put through start(), so the test also shows the list items exist
        // without service mode or the page load.
        if (!m_listTool)
            m_listTool = std::make_unique<Tool>(); // one window for all 247 rows
        QFETCH(int, index);
        auto *list = find<QComboBox>(*m_listTool, "DspAdr");
        QCOMPARE(list->count(), int(std::size(REGISTER_ITEMS)));
        QTEST(list->itemText(index), "item");
    }

    // --- DSP registers ------------------------------------------------------

    void choosingTgModeReadsItAndItsReplySendsNothingBack()
    {
        // A read is sent as soon as the item changes, before any reply arrives.
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        QCOMPARE(sent(tool), CommandList({"31 0A 40"}));
        reply(tool, 0xA0, "0A 40 12 34");
        // A reply that repeats 0A and the chosen register 40 fills DspData. Filling four digits
        // this way does not count as a typed change, so no write follows.
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("1234"));
        QCOMPARE(sent(tool), CommandList({"31 0A 40"}));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void anotherItemByKeyboardReadsThatRegister()
    {
        // Key_Down moves the list from index 0x40 to 0x41 and reads that register straight away.
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        QTest::keyClick(find<QComboBox>(tool, "DspAdr"), Qt::Key_Down);
        QCOMPARE(find<QComboBox>(tool, "DspAdr")->currentText(), QStringLiteral("41 TG HS-Pulse Phase"));
        QCOMPARE(sent(tool), CommandList({"31 0A 40", "31 0A 41"}));
        // The late reply of register 40 is no longer the chosen one's.
        reply(tool, 0xA0, "0A 40 12 34");
        // The reply's byte 3 names register 40, which is no longer chosen, so DspData keeps its
        // design text.
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("Data"));
        reply(tool, 0xA0, "0A 41 00 07");
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("0007"));
        QCOMPARE(sent(tool).size(), 2);
    }

    // NoWrite changes the write code from 0A to 0B. A text that is not hex is sent as FFFF rather
    // than refused.
    void typedDataWritesOnTheFourthDigit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("noWrite");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored") << "0abc" << false << "21 0A 40 0A BC";
        QTest::newRow("NoWrite") << "FFFF" << true << "21 0B 40 FF FF";
        QTest::newRow("not hex is all ones") << "12G4" << false << "21 0A 40 FF FF";
    }
    // The first three digits send nothing. The fourth sends one write built from the chosen
    // register and the typed value, for example "0abc" becomes "21 0A 40 0A BC".
    void typedDataWritesOnTheFourthDigit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, noWrite);
        QFETCH(QString, expected);
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        reply(tool, 0xA0, "0A 40 12 34");
        if (noWrite)
            QTest::mouseClick(find<QCheckBox>(tool, "NoWrite"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(find<QCheckBox>(tool, "NoWrite")->isChecked(), noWrite);
        tool.line->clearWrites();
        auto *data = edit(tool, "DspData");
        // Focus is put elsewhere first, so the final check shows the data edit, not the mask edit,
        // holds focus after the write.
        edit(tool, "DspRadix")->setFocus();
        data->selectAll();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(data, typed[i].toLatin1());
            QVERIFY(sent(tool).isEmpty());
        }
        QTest::keyClick(data, typed[3].toLatin1());
        QCOMPARE(sent(tool), CommandList({expected}));
        QCOMPARE(tool.window->focusWidget(), data);
    }

    void dataWithoutAChosenRegisterSendsNothing()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "DspData"), QStringLiteral("1234"));
        clickSpin(tool, "DspDatSpin", true);
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("1234"));
        QVERIFY(sent(tool).isEmpty());
    }

    // Two identical replies in a row are the case at issue. A reply that changes the shown text
    // sets a mark so the text change is not written back. If an unchanged value set that mark too,
    // the next user change would be swallowed. Under the default mask FFFF one step up turns 1234
    // into 1235.
    void replyWithTheShownValueLeavesNoMark()
    {
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        reply(tool, 0xA0, "0A 40 12 34");
        tool.answer(); // a second answer to the same read, value 0000
        reply(tool, 0xA0, "0A 40 12 34");
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("1234"));
        reply(tool, 0xA0, "0A 40 12 34"); // unchanged: no mark is set
        tool.line->clearWrites();
        // The step is the user's next change, four digits at once: a mark left
        // standing would swallow it.
        clickSpin(tool, "DspDatSpin", true);
        QCOMPARE(sent(tool), CommandList({"21 0A 40 12 35"}));
    }

    // A reply to a register that was just written is not shown, even when its value differs, so
    // the typed 5678 stays and no further command follows.
    void repliesToWritesChangeNothing()
    {
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        reply(tool, 0xA0, "0A 40 12 34");
        type(edit(tool, "DspData"), QStringLiteral("5678"));
        QCOMPARE(sent(tool).last(), CommandBytes("21 0A 40 56 78"));
        reply(tool, 0xA0, "0A 40 99 99"); // the echo of the write, whatever it carries
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("5678"));
        QCOMPARE(sent(tool).size(), 2);
    }

    // The mask is checked only at four digits. Lower case is raised, a text that is not hex
    // becomes FFFF, and a shorter text is left untouched. Changing the mask never sends anything.
    void maskIsNormalised_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << "00f0" << "00F0";
        QTest::newRow("not hex") << "12x4" << "FFFF";
        QTest::newRow("three digits stay") << "abc" << "abc";
    }
    void maskIsNormalised()
    {
        QFETCH(QString, typed);
        Tool tool;
        start(tool);
        type(edit(tool, "DspRadix"), typed);
        QTEST(edit(tool, "DspRadix")->text(), "shown");
        QVERIFY(sent(tool).isEmpty());
    }

    // The spin steps only the bits set in the mask and leaves the others alone. With mask 00F0,
    // 1234 has field 30; one step up gives 40, so the value is 1244. From 12F4, field F0 plus one
    // step would be 100, which wraps to 00 inside the mask and gives 1204. A zero mask gives no
    // step and no write.
    void dataSpinStepsWithinTheMask_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("up") << "1234" << "00F0" << true << "1244" << QStringList{"21 0A 40 12 44"};
        QTest::newRow("down") << "1234" << "00F0" << false << "1224" << QStringList{"21 0A 40 12 24"};
        QTest::newRow("up wraps in the mask") << "12F4" << "00F0" << true << "1204" << QStringList{"21 0A 40 12 04"};
        QTest::newRow("mask 0 up") << "1234" << "0000" << true << "1234" << QStringList{};
        QTest::newRow("mask 0 down") << "1234" << "0000" << false << "1234" << QStringList{};
        QTest::newRow("whole word down") << "0000" << "FFFF" << false << "FFFF" << QStringList{"21 0A 40 FF FF"};
    }
    void dataSpinStepsWithinTheMask()
    {
        QFETCH(QString, data);
        QFETCH(QString, mask);
        QFETCH(bool, up);
        QFETCH(QStringList, expected);
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        // Data "12F4" becomes the reply "0A 40 12 F4", so each row starts from the value it names.
        reply(tool, 0xA0, QStringLiteral("0A 40 %1 %2").arg(data.left(2), data.mid(2)).toLatin1().constData());
        QCOMPARE(edit(tool, "DspData")->text(), data);
        type(edit(tool, "DspRadix"), mask);
        tool.line->clearWrites();
        clickSpin(tool, "DspDatSpin", up);
        QTEST(edit(tool, "DspData")->text(), "shown");
        QCOMPARE(sent(tool), CommandList(expected));
    }

    // With SendSuppressed set, the spin still changes the text to 1244 but sends nothing. The next
    // step starts from the shown 1244 and writes 1254, so the refused write is not sent again.
    void dataSpinWhileSendingIsRefusedChangesOnlyTheText()
    {
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        reply(tool, 0xA0, "0A 40 12 34");
        type(edit(tool, "DspRadix"), QStringLiteral("00F0"));
        tool.line->clearWrites();
        tool.seq().SendSuppressed = true;
        clickSpin(tool, "DspDatSpin", true);
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("1244"));
        QVERIFY(sent(tool).isEmpty());
        tool.seq().SendSuppressed = false;
        clickSpin(tool, "DspDatSpin", true);
        QCOMPARE(sent(tool), CommandList({"21 0A 40 12 54"}));
    }

    // --- EEPROM ---------------------------------------------------------------

    void eepromWordReadAndWritten_data()
    {
        // The "& RAM" box turns the write code 0C into 0F for the first EEPROM only. EEPROM 2
        // always uses 5E for both reading and writing.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<bool>("ramOnly");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        QTest::newRow("EEPROM") << "eepadr" << "Eepdata" << false << "31 0C 01 23" << "21 0C 01 23 11 A1";
        QTest::newRow("EEPROM, & RAM") << "eepadr" << "Eepdata" << true << "31 0C 01 23" << "21 0F 01 23 11 A1";
        QTest::newRow("EEPROM 2") << "eepadr2" << "Eepdata2" << false << "31 5E 01 23" << "21 5E 01 23 11 A1";
        QTest::newRow("EEPROM 2 ignores & RAM") << "eepadr2" << "Eepdata2" << true << "31 5E 01 23" << "21 5E 01 23 11 A1";
    }
    // Three digits send nothing; the fourth sends the read. The answer repeats the low address
    // byte 23 in reply byte 4, and its data AB CD is shown as ABCD without being written back. A
    // typed data value is then written to the same address.
    void eepromWordReadAndWritten()
    {
        QFETCH(QString, address);
        QFETCH(QString, dataName);
        QFETCH(bool, ramOnly);
        QFETCH(QString, read);
        QFETCH(QString, write);
        Tool tool;
        start(tool);
        if (ramOnly)
            QTest::mouseClick(find<QCheckBox>(tool, "EEP_RAM"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(find<QCheckBox>(tool, "EEP_RAM")->isChecked(), ramOnly);
        auto *adr = tool.window->findChild<QLineEdit *>(address);
        auto *data = tool.window->findChild<QLineEdit *>(dataName);
        adr->selectAll();
        QTest::keyClicks(adr, QStringLiteral("012"));
        QVERIFY(sent(tool).isEmpty());
        QTest::keyClick(adr, '3');
        QCOMPARE(sent(tool), CommandList({read}));
        tool.answer({0x23, 0xAB, 0xCD});
        QCOMPARE(data->text(), QStringLiteral("ABCD"));
        QCOMPARE(sent(tool).size(), 1);
        type(data, QStringLiteral("11a1"));
        QCOMPARE(sent(tool), CommandList({read, write}));
    }

    // One reply names address 0124, the other the second EEPROM space; neither matches the read of
    // 0123 in the first space, so neither data edit changes.
    void eepromReplyForAnotherAddressIsNotShown()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "eepadr"), QStringLiteral("0123"));
        reply(tool, 0xA0, "0C 01 24 AB CD");
        QCOMPARE(edit(tool, "Eepdata")->text(), QStringLiteral("Data"));
        reply(tool, 0xA0, "5E 01 23 AB CD"); // the other space's reply
        QCOMPARE(edit(tool, "Eepdata")->text(), QStringLiteral("Data"));
        QCOMPARE(edit(tool, "Eepdata2")->text(), QStringLiteral("Data"));
    }

    // The read is always sent, even for an address that cannot be written. Writing, whether from
    // typing or from the spin, needs an address below 0400, and a non-hex address is read as FFFF.
    void eepromWriteNeedsAnAddressBelow400_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("written"); // typed 1234, then one step up
        QTest::newRow("3FF is written") << "03FF" << "31 0C 03 FF"
                                        << QStringList{"21 0C 03 FF 12 34", "21 0C 03 FF 12 35"};
        QTest::newRow("400 is read, not written") << "0400" << "31 0C 04 00" << QStringList{};
        QTest::newRow("FFFF is read, not written") << "ffff" << "31 0C FF FF" << QStringList{};
        QTest::newRow("not hex reads all ones, writes nothing") << "03G0" << "31 0C FF FF" << QStringList{};
    }
    // In the refused rows the data text stays 1234, so the spin only advances the text when a
    // write is allowed.
    void eepromWriteNeedsAnAddressBelow400()
    {
        QFETCH(QString, address);
        QFETCH(QString, read);
        QFETCH(QStringList, written);
        Tool tool;
        start(tool);
        type(edit(tool, "eepadr"), address);
        type(edit(tool, "Eepdata"), QStringLiteral("1234"));
        clickSpin(tool, "CSpinButton7", true);
        // 1234 plus one spin step gives 1235 on the "3FF" row, where both writes are sent.
        QCOMPARE(edit(tool, "Eepdata")->text(), written.isEmpty() ? QStringLiteral("1234") : QStringLiteral("1235"));
        QCOMPARE(sent(tool), CommandList(QStringList{read} + written));
    }

    // The address spins wrap inside 0000 to 03FF, not at 16 bits: down from 0000 gives 03FF. Every
    // step sends a read of the new address.
    void addressSpinsWrapWithinTheEeprom_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("read");
        QTest::newRow("6 down from 0000") << "CSpinButton6" << "eepadr" << "0000" << false << "03FF" << "31 0C 03 FF";
        QTest::newRow("6 up from 03FF") << "CSpinButton6" << "eepadr" << "03FF" << true << "0000" << "31 0C 00 00";
        QTest::newRow("6 up") << "CSpinButton6" << "eepadr" << "00ff" << true << "0100" << "31 0C 01 00";
        QTest::newRow("8 down from 0000") << "CSpinButton8" << "eepadr2" << "0000" << false << "03FF" << "31 5E 03 FF";
        QTest::newRow("8 up from 03FF") << "CSpinButton8" << "eepadr2" << "03FF" << true << "0000" << "31 5E 00 00";
        QTest::newRow("8 down") << "CSpinButton8" << "eepadr2" << "0200" << false << "01FF" << "31 5E 01 FF";
    }
    void addressSpinsWrapWithinTheEeprom()
    {
        QFETCH(QString, spin);
        QFETCH(QString, address);
        QFETCH(QString, before);
        QFETCH(bool, up);
        QFETCH(QString, read);
        Tool tool;
        start(tool);
        auto *adr = tool.window->findChild<QLineEdit *>(address);
        type(adr, before);
        tool.line->clearWrites();
        clickSpin(tool, spin.toLatin1().constData(), up);
        QTEST(adr->text(), "after");
        QCOMPARE(sent(tool), CommandList({read}));
    }

    // The data spins wrap at 16 bits, FFFF up to 0000 and 0000 down to FFFF, and each step writes
    // at the address typed as 0010.
    void dataSpinsWrapIn16Bits_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("write");
        QTest::newRow("7 up from FFFF") << "CSpinButton7" << "eepadr" << "Eepdata" << "FFFF" << true << "0000" << "21 0C 00 10 00 00";
        QTest::newRow("7 down from 0000") << "CSpinButton7" << "eepadr" << "Eepdata" << "0000" << false << "FFFF" << "21 0C 00 10 FF FF";
        QTest::newRow("9 up") << "CSpinButton9" << "eepadr2" << "Eepdata2" << "12FF" << true << "1300" << "21 5E 00 10 13 00";
        QTest::newRow("9 down from 0000") << "CSpinButton9" << "eepadr2" << "Eepdata2" << "0000" << false << "FFFF" << "21 5E 00 10 FF FF";
    }
    void dataSpinsWrapIn16Bits()
    {
        QFETCH(QString, spin);
        QFETCH(QString, address);
        QFETCH(QString, dataName);
        QFETCH(QString, before);
        QFETCH(bool, up);
        QFETCH(QString, write);
        Tool tool;
        start(tool);
        type(tool.window->findChild<QLineEdit *>(address), QStringLiteral("0010"));
        auto *data = tool.window->findChild<QLineEdit *>(dataName);
        const FrameStore &s = tool.link().store();
        // The read of 0010 is answered with the row's starting value, split into a high and a low
        // byte, so the spin starts from a value the page accepted.
        tool.answer({s.cmd(4), std::uint8_t(HexText(before) >> 8), std::uint8_t(HexText(before) & 0xFF)});
        QCOMPARE(data->text(), before);
        tool.line->clearWrites();
        clickSpin(tool, spin.toLatin1().constData(), up);
        QTEST(data->text(), "after");
        QCOMPARE(sent(tool), CommandList({write}));
    }

    // --- free command and store buttons ---------------------------------------

    void freeCommandSendsTheTypedBytes_data()
    {
        // Hex digits are grouped into bytes and anything that is not hex separates them. A lone
        // digit becomes one byte, "1" giving 01, and only the first 14 bytes are kept. The design
        // text's hex letters group as e, dB, ff, e.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pairs") << "21 0C 00 10" << Bytes("21 0C 00 10");
        QTest::newRow("single digits") << "1 2" << Bytes("01 02");
        QTest::newRow("non-hex separators") << "21,c;0-10" << Bytes("21 0C 00 10");
        QTest::newRow("digits beyond the 14th byte")
            << "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10" << Bytes("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E");
        QTest::newRow("the design text") << "SendBuffer" << Bytes("0E DB FF 0E");
    }
    void freeCommandSendsTheTypedBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        Tool tool;
        start(tool);
        // The camera id set here is expected in the 15th command place of the frame.
        find<UpDown>(tool, "IDUpDown")->setPosition(0x2A);
        auto *buffer = edit(tool, "SendBuffer");
        // The design text is sent as it stands when the row uses it, since retyping the same text
        // would change nothing.
        if (text != buffer->text())
            type(buffer, text);
        QVERIFY(sent(tool).isEmpty());
        click(tool, "RamSend");
        // The whole frame: STX, 14 command bytes, the camera id in the 15th place, ETX, CRC.
        std::array<std::uint8_t, COMMAND_FRAME_SIZE> expected{};
        for (int k = 0; k < bytes.size(); ++k)
            expected[std::size_t(k + 1)] = std::uint8_t(bytes[k]);
        BuildCommandFrame(expected, 15, 0x2A);
        QCOMPARE(tool.line->frames(), (QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(expected.data()),
                                                                    COMMAND_FRAME_SIZE)}));
        QCOMPARE(tool.line->frames().first().at(15), char(0x2A));
    }

    void storeButtons()
    {
        Tool tool;
        start(tool);
        // Each store button sends its own fixed command at once, with no reply needed between
        // them.
        click(tool, "sw_save");
        click(tool, "PresetSave");
        QCOMPARE(sent(tool), CommandList({"21 1E", "21 20 01"}));
    }

    // --- RAM read-out ---------------------------------------------------------

    void typedRamAddressIsAlignedAndReadInEightReads()
    {
        // The read-out address is aligned down to a multiple of 16, so EE05 becomes EE00 both in
        // the edit and in the RdAdr column. The default count "10" is hex, 16 bytes, which makes
        // eight two-byte reads. Each read is sent only after the previous reply.
        Tool tool;
        start(tool);
        auto *adr = edit(tool, "ramAdr");
        type(adr, QStringLiteral("EE05"));
        QCOMPARE(adr->text(), QStringLiteral("EE00"));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("EE00"));
        QCOMPARE(sent(tool), CommandList({"31 0D EE 00 01"}));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(sent(tool), CommandList(ramReads(0xEE00, i + 1))); // one read per reply
            QVERIFY(page(tool)->ramReadRunning());
            answerRam(tool);
        }
        QCOMPARE(sent(tool).size(), 8);
        QVERIFY(!page(tool)->ramReadRunning());
        auto *memo = find<QPlainTextEdit>(tool, "Memo1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("EE00"));
        QVERIFY(!memo->isReadOnly());
    }

    // Below EE00 the RdAdr column is still filled with the address aligned down, EDFF giving EDF0,
    // but no read is sent and the edit keeps the typed text.
    void ramAddressBelowEE00FillsTheColumnAndReadsNothing()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("1000"));
        QCOMPARE(edit(tool, "ramAdr")->text(), QStringLiteral("1000"));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("1000"));
        QVERIFY(sent(tool).isEmpty());
        type(edit(tool, "ramAdr"), QStringLiteral("EDFF"));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("EDF0"));
        QVERIFY(sent(tool).isEmpty());
    }

    // f123 is aligned to F120. Typing "2" starts a two-byte read-out and "20" replaces it with one
    // of 32 bytes. Both send the same first read. The first reply moves the newer read-out on to
    // F122, and the second matches no waiting read. That makes 2 + 15 = 17 reads, shown as two
    // lines of 16.
    void countChangeRestartsTheReadOut()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("f123"));
        for (int i = 0; i < 8; ++i)
            answerRam(tool);
        tool.line->clearWrites();
        // Typed one digit at a time: "2" reads two bytes, "20" restarts with 32.
        type(edit(tool, "RamCount"), QStringLiteral("20"));
        QCOMPARE(sent(tool), CommandList({"31 0D F1 20 01", "31 0D F1 20 01"}));
        // Both reads are answered; the second answer is late and taken by nobody.
        reply(tool, 0xA0, "0D F1 20 20 21");
        reply(tool, 0xA0, "0D F1 20 20 21");
        QCOMPARE(sent(tool), CommandList({"31 0D F1 20 01", "31 0D F1 20 01", "31 0D F1 22 01"}));
        for (int i = 0; i < 15; ++i)
            answerRam(tool);
        QCOMPARE(sent(tool).size(), 17);
        QVERIFY(!page(tool)->ramReadRunning());
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(),
                 dumpLine(0x20, 16) + QLatin1Char('\n') + dumpLine(0x30, 16));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("F120\nF130"));
    }

    // The camera promises to repeat the command code and the first argument
    // (the address's high byte), nothing of byte 4: a read-out runs to its
    // dump on replies with 0 there, a restarted one too, and still takes
    // neither the late reply of the read-out it replaced nor a RAM write's echo.
    void readOutTakesRepliesThatRepeatOnlyTheHighByte()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("EE05"));
        for (int i = 0; i < 8; ++i)
            answerRamHighByteOnly(tool);
        // All eight reads are answered with 0 in byte 4, and the dump still completes.
        QCOMPARE(sent(tool), CommandList(ramReads(0xEE00, 8)));
        QVERIFY(!page(tool)->ramReadRunning());
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(), dumpLine(0x00, 16));

        // A RAM write, then a read-out restarted while its first read is on
        // its way ("2", then "20"): four RAM commands on their way.
        tool.line->clearWrites();
        type(edit(tool, "ramAdrwr"), QStringLiteral("F120"));
        type(edit(tool, "ram_send_buff"), QStringLiteral("5A"));
        click(tool, "btn_ram_w");
        type(edit(tool, "ramAdr"), QStringLiteral("f123"));
        type(edit(tool, "RamCount"), QStringLiteral("20"));
        // ramAdrwr and the data are typed first, and only the button sends the write. Then "f123"
        // aligned to F120 starts a read with the old count, and "2" and "20" each start another.
        QCOMPARE(sent(tool), CommandList({"21 0D F1 20 5A", "31 0D F1 20 01", "31 0D F1 20 01", "31 0D F1 20 01"}));
        reply(tool, 0xA0, "0D F1 00 5A");    // the write's echo
        reply(tool, 0xA0, "0D F1 00 20 21"); // the 16-byte read-out's read
        reply(tool, 0xA0, "0D F1 00 20 21"); // the 2-byte read-out's read
        // Three replies come in while the page sends nothing: they answer the write and the two
        // replaced read-outs. Only the fourth, answering the newest read, moves the read-out to
        // F122.
        QCOMPARE(sent(tool).size(), 4);
        reply(tool, 0xA0, "0D F1 00 20 21"); // this read-out's
        QCOMPARE(sent(tool).size(), 5);
        // The 40-command cap ends the loop even if the read-out never stops.
        while (page(tool)->ramReadRunning() && sent(tool).size() < 40)
            answerRamHighByteOnly(tool);
        QCOMPARE(sent(tool), CommandList(QStringList{"21 0D F1 20 5A", "31 0D F1 20 01", "31 0D F1 20 01"}
                                         + ramReads(0xF120, 16)));
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(),
                 dumpLine(0x20, 16) + QLatin1Char('\n') + dumpLine(0x30, 16));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("F120\nF130"));
    }

    // A count of 13 is 19 bytes, read in ten two-byte reads (19 / 2 rounded up). The first read
    // went out before clearWrites, so nine remain, from EE02. The 20th byte read is not shown, and
    // nothing of the earlier 32-byte dump is left in the memo.
    void countNotAMultipleOf16ShowsOnlyWhatWasRead()
    {
        Tool tool;
        start(tool);
        // A full read-out of 0x20 first, so stale bytes would be at hand.
        type(edit(tool, "RamCount"), QStringLiteral("20"));
        while (page(tool)->ramReadRunning())
            answerRam(tool);
        tool.line->clearWrites();
        type(edit(tool, "RamCount"), QStringLiteral("13"));
        QCOMPARE(sent(tool).size(), 2); // "1", then "13"
        tool.line->clearWrites();
        while (page(tool)->ramReadRunning())
            answerRam(tool);
        // 19 bytes asked for: ten reads, the 19 bytes shown, no byte of the former read-out.
        QCOMPARE(sent(tool), CommandList(ramReads(0xEE02, 9)));
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(),
                 dumpLine(0x00, 16) + QLatin1Char('\n') + dumpLine(0x10, 3));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("EE00\nEE10"));
    }

    // A count of FF is 255 bytes, but from FFE0 the read-out stops after the read at FFFE, which
    // is 16 reads and 32 bytes. The 200 cap keeps the loop finite.
    void readOutStopsAtTheLastAddress()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "RamCount"), QStringLiteral("ff"));
        tool.line->clearWrites();
        type(edit(tool, "ramAdr"), QStringLiteral("FFE0"));
        // The camera answers in order: first the two reads of EE00 that the
        // size's two digits started; they are late and continue nothing.
        reply(tool, 0xA0, "0D EE 00 00 00");
        reply(tool, 0xA0, "0D EE 00 00 00");
        QCOMPARE(sent(tool), CommandList(ramReads(0xFFE0, 1)));
        int reads = 0;
        while (page(tool)->ramReadRunning() && reads < 200) {
            answerRam(tool);
            ++reads;
        }
        QCOMPARE(reads, 16);
        QCOMPARE(sent(tool), CommandList(ramReads(0xFFE0, 16)));
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(),
                 dumpLine(0xE0, 16) + QLatin1Char('\n') + dumpLine(0xF0, 16));
        QCOMPARE(find<QPlainTextEdit>(tool, "RdAdr")->toPlainText(), QStringLiteral("FFE0\nFFF0"));
    }

    // While Repeat is checked, a finished dump is shown and a read-out from the same address
    // starts at once. Unchecking lets the running read-out finish without starting another: its
    // first read plus seven more give 8 + 8 = 16 commands.
    void repeatRestartsUntilUnchecked()
    {
        Tool tool;
        start(tool);
        auto *repeat = find<QCheckBox>(tool, "RamRepeat");
        QTest::mouseClick(repeat, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(repeat->isChecked());
        type(edit(tool, "ramAdr"), QStringLiteral("EE40"));
        for (int i = 0; i < 8; ++i)
            answerRam(tool);
        // The dump is shown and the next read-out starts at once from EE40.
        QCOMPARE(sent(tool), CommandList(ramReads(0xEE40, 8) + ramReads(0xEE40, 1)));
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(), dumpLine(0x40, 16));
        QTest::mouseClick(repeat, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!repeat->isChecked());
        for (int i = 0; i < 8; ++i)
            answerRam(tool);
        QCOMPARE(sent(tool).size(), 16); // the current read-out ends, none follows
        QVERIFY(!page(tool)->ramReadRunning());
    }

    // Reads went out for EE10, EE12 and EE14, and the reply for EE14 carries status 0x15. One
    // error message is shown and the read-out ends before any dump, so Memo1 stays empty.
    void errorReplyStopsARunningReadOut()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("EE10"));
        answerRam(tool);
        answerRam(tool);
        reply(tool, 0x15, "0D EE 14 00 00");
        QCOMPARE(tool.dialogs.messages.size(), 1);
        QCOMPARE(tool.dialogs.messages[0].text, QStringLiteral(" Error "));
        QCOMPARE(tool.dialogs.messages[0].caption, QStringLiteral("ERR"));
        QVERIFY(tool.dialogs.messages[0].buttons == MessageButtons::AbortRetryIgnore);
        QVERIFY(!page(tool)->ramReadRunning());
        answerRam(tool); // a late good reply does not take it up again
        QCOMPARE(sent(tool), CommandList(ramReads(0xEE10, 3)));
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText(), QString());
    }

    // After the cancel, the answer to the second read sends no third read.
    void cancelStopsARunningReadOut()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("EE10"));
        answerRam(tool);
        click(tool, "CancelPush");
        answerRam(tool);
        QCOMPARE(sent(tool), CommandList(ramReads(0xEE10, 2)));
        QVERIFY(!page(tool)->ramReadRunning());
    }

    // Switching to another page ends the read-out, with no reply needed.
    void leavingThePageStopsARunningReadOut()
    {
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdr"), QStringLiteral("EE10"));
        answerRam(tool);
        tool.showPage(PageEasy);
        QVERIFY(!page(tool)->ramReadRunning());
    }

    // --- RAM write --------------------------------------------------------------

    void ramWriteWithinRam_data()
    {
        // A write needs an address of four hex digits from EE00 upward and data of two digits.
        // Data that is not hex is sent as FF, while an address that is not hex is refused.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("EE00") << "EE00" << "5a" << QStringList{"21 0D EE 00 5A"};
        QTest::newRow("FFFF") << "FFFF" << "01" << QStringList{"21 0D FF FF 01"};
        QTest::newRow("not hex data is all ones") << "F000" << "x1" << QStringList{"21 0D F0 00 FF"};
        QTest::newRow("EDFF refused") << "EDFF" << "01" << QStringList{};
        QTest::newRow("0000 refused") << "0000" << "01" << QStringList{};
        QTest::newRow("not hex address refused") << "EEzz" << "01" << QStringList{};
        QTest::newRow("three-digit address refused") << "EE0" << "01" << QStringList{};
        QTest::newRow("one-digit data refused") << "EE00" << "1" << QStringList{};
    }
    void ramWriteWithinRam()
    {
        QFETCH(QString, address);
        QFETCH(QString, data);
        QFETCH(QStringList, expected);
        Tool tool;
        start(tool);
        type(edit(tool, "ramAdrwr"), address);
        type(edit(tool, "ram_send_buff"), data);
        QVERIFY(sent(tool).isEmpty());
        // Typing the address or data sends nothing; only the button sends the write.
        click(tool, "btn_ram_w");
        QCOMPARE(sent(tool), CommandList(expected));
    }

    // --- area sampling ----------------------------------------------------------

    void areaSamplingReads48AndShowsTheTable()
    {
        // The 48 areas are read one by one as "31 35 nn", each after the previous answer. The two
        // answer bytes form one four-digit value, shown eight to a line. Area 41 is answered {5,
        // 0x10 * 1 + 41} = {05, 39} and appears as "0539", second on the last line.
        Tool tool;
        start(tool);
        click(tool, "samp");
        QStringList expected;
        for (int n = 0; n < 48; ++n) {
            expected << QStringLiteral("31 35 %1").arg(n, 2, 16, QLatin1Char('0'));
            QCOMPARE(sent(tool), CommandList(expected));
            tool.answer({std::uint8_t(n / 8), std::uint8_t(0x10 * (n % 8) + n)});
        }
        QCOMPARE(sent(tool).size(), 48);
        QVERIFY(!page(tool)->areaSamplingRunning());
        const QStringList lines = find<QPlainTextEdit>(tool, "Memo1")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("0000 0011 0022 0033 0044 0055 0066 0077 "));
        QCOMPARE(lines[5], QStringLiteral("0528 0539 054A 055B 056C 057D 058E 059F "));
    }

    // A second click restarts the chain from area 00. The first reply moves the newer chain on to
    // area 01, and the second matches no waiting read. That gives 2 + 47 = 49 reads, and the first
    // value comes from the reply bytes "01 00".
    void areaSamplingStartedTwiceRunsOneChain()
    {
        Tool tool;
        start(tool);
        click(tool, "samp");
        click(tool, "samp");
        reply(tool, 0xA0, "35 00 01 00");
        reply(tool, 0xA0, "35 00 01 00"); // the first start's answer, late
        QCOMPARE(sent(tool), CommandList({"31 35 00", "31 35 00", "31 35 01"}));
        for (int n = 1; n < 48; ++n)
            tool.answer({0x00, std::uint8_t(n)});
        QCOMPARE(sent(tool).size(), 49);
        QCOMPARE(find<QPlainTextEdit>(tool, "Memo1")->toPlainText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("0100 0001 0002 0003 0004 0005 0006 0007 "));
    }

    // Under Repeat, the 48th answer shows the table and sends area 00 again. An error reply ends
    // the sampling, and a later answer sends nothing more.
    void areaSamplingRepeatsWhileRepeatIsChecked()
    {
        Tool tool;
        start(tool);
        QTest::mouseClick(find<QCheckBox>(tool, "RamRepeat"), Qt::LeftButton, {}, QPoint(5, 5));
        click(tool, "samp");
        for (int n = 0; n < 48; ++n)
            tool.answer({0x00, std::uint8_t(n)});
        QCOMPARE(sent(tool).size(), 49);
        QCOMPARE(sent(tool).last(), CommandBytes("31 35 00"));
        QVERIFY(page(tool)->areaSamplingRunning());
        reply(tool, 0x15, "35 00");
        QVERIFY(!page(tool)->areaSamplingRunning());
        tool.answer();
        QCOMPARE(sent(tool).size(), 49);
    }

    // --- OSD and motors -------------------------------------------------------------

    void osdWritesOnTheLastDigit_data()
    {
        // osdt writes a 16-bit value with "21 0E 01" on its fourth digit, and osd8 an 8-bit value
        // with "21 0E 00" on its second. A 16-bit text that is not hex is sent as FFFF.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("16bit") << "osdt" << "12ab" << "21 0E 01 12 AB";
        QTest::newRow("8bit") << "osd8" << "7F" << "21 0E 00 7F";
        QTest::newRow("16bit not hex") << "osdt" << "1-34" << "21 0E 01 FF FF";
    }
    void osdWritesOnTheLastDigit()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Tool tool;
        start(tool);
        auto *e = tool.window->findChild<QLineEdit *>(name);
        // Every digit except the last sends nothing.
        type(e, typed.left(typed.size() - 1));
        QVERIFY(sent(tool).isEmpty());
        QTest::keyClick(e, typed.back().toLatin1());
        QCOMPARE(sent(tool), CommandList({expected}));
    }

    // The rows show the motor commands: byte 3 is 00 for the Zoom buttons and 01 for Focus, byte 4
    // gives the direction, and 00 stops the motor.
    void motorButtonsStartOnPressAndStopOnRelease_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::newRow("Wide") << "mz_wide" << "21 55 00 02" << "21 55 00 00";
        QTest::newRow("Tele") << "mz_tele" << "21 55 00 01" << "21 55 00 00";
        QTest::newRow("Inf") << "mf_inf" << "21 55 01 02" << "21 55 01 00";
        QTest::newRow("Near") << "mf_near" << "21 55 01 01" << "21 55 01 00";
    }
    void motorButtonsStartOnPressAndStopOnRelease()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        Tool tool;
        ::start(tool);
        auto *b = tool.window->findChild<QPushButton *>(name);
        QTest::mousePress(b, Qt::LeftButton);
        QCOMPARE(sent(tool), CommandList({start}));
        // The start command is answered before release, so the stop is not waiting behind an open
        // request.
        tool.answer();
        QTest::mouseRelease(b, Qt::LeftButton);
        QCOMPARE(sent(tool), CommandList({start, stop}));
    }

    // A click gives press and release with no reply in between, yet the stop is sent straight
    // after the start.
    void quickWideClickSendsStartAndStopWithoutWaiting()
    {
        Tool tool;
        start(tool);
        click(tool, "mz_wide");
        QCOMPARE(sent(tool), CommandList({"21 55 00 02", "21 55 00 00"}));
    }

    // click() from code works on hidden buttons, so these two still send the stop for zoom and for
    // focus.
    void hiddenStopButtonsStopTheirMotor()
    {
        Tool tool;
        start(tool);
        find<QPushButton>(tool, "mz_stop")->click();
        find<QPushButton>(tool, "mf_stop")->click();
        QCOMPARE(sent(tool), CommandList({"21 55 00 00", "21 55 01 00"}));
    }

    // ReLoadClick reruns the page's load and sends the read of register 01. Until that load ends,
    // every control's send is refused, even with the panels forced back on.
    void nothingIsSentWhileALoadRuns()
    {
        Tool tool;
        start(tool);
        chooseTgMode(tool);
        reply(tool, 0xA0, "0A 40 12 34");
        tool.line->clearWrites();
        tool.seq().ReLoadClick(); // the page's load: Trans_chk refuses until it ends
        QCOMPARE(sent(tool), CommandList({"31 0A 01"}));
        // As if the controls were reachable meanwhile: only Trans_chk holds them back.
        find<QWidget>(tool, "PageControl1")->setEnabled(true);
        find<QWidget>(tool, "Panel2")->setEnabled(true);
        for (const char *b : {"RamSend", "sw_save", "PresetSave", "samp", "mz_wide", "mf_near"})
            click(tool, b);
        clickSpin(tool, "DspDatSpin", true);
        type(edit(tool, "eepadr"), QStringLiteral("0001"));
        type(edit(tool, "osdt"), QStringLiteral("1234"));
        type(edit(tool, "ramAdr"), QStringLiteral("EE20"));
        QCOMPARE(sent(tool), CommandList({"31 0A 01"}));
        // The load's own reply of register 40 is shown and not written back.
        tool.answer({0x40, 0x00});
        tool.answer({0x56, 0x78});
        QCOMPARE(edit(tool, "DspData")->text(), QStringLiteral("5678"));
        QCOMPARE(sent(tool), CommandList({"31 0A 01", "31 0A 40"}));
    }

    // --- against the simulated camera -----------------------------------------

    void aTechnicianAgainstTheSimulatedCamera()
    {
        // Here the page runs against the simulated camera instead of scripted replies. A zero
        // per-byte time keeps transfers short. The model starts with DSP register 40 at 1234 and
        // EEPROM word 123 at 0F0F, so the page's reads have known values.
        ScriptedDialogs dialogs;
        auto *camera = new sim::SimTransport;
        camera->setMicrosecondsPerByte(0);
        sim::CameraModel &model = camera->model();
        model.dsp[0x40] = 0x1234;
        model.eeprom[0x123] = 0x0F0F;
        TFH7Q3 window(camera, QStringLiteral("simulated camera"), &dialogs);
        window.show();
        // Idle means the sequencer's TransferStep is 0 and the link shows no wait cursor. The QTRY
        // macros poll this until the load has finished.
        auto idle = [&] { return window.sequencer().TransferStep == 0 && !window.link().waitCursor(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
        window.findChild<QLineEdit *>(QStringLiteral("pwl"))->setText(QStringLiteral("wmek"));
        window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(PageDebug);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 10000);
        auto ctl = [&](const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); };
        auto *page = window.findChild<DebugPage *>();

        QTest::keyClicks(window.findChild<QComboBox *>(QStringLiteral("DspAdr")), QStringLiteral("40"));
        QTRY_COMPARE_WITH_TIMEOUT(ctl("DspData")->text(), QStringLiteral("1234"), 5000);
        type(ctl("DspRadix"), QStringLiteral("0F00"));
        auto *spin = window.findChild<SpinButton *>(QStringLiteral("DspDatSpin"));
        QTest::mouseClick(spin->upButton(), Qt::LeftButton);
        // Under mask 0F00, field 0200 of 1234 steps to 0300, giving 1334. The text changes at
        // once, and the model holds the value once the write has reached it.
        QCOMPARE(ctl("DspData")->text(), QStringLiteral("1334"));
        QTRY_COMPARE_WITH_TIMEOUT(model.dsp[0x40], std::uint16_t(0x1334), 5000);

        type(ctl("eepadr"), QStringLiteral("0123"));
        QTRY_COMPARE_WITH_TIMEOUT(ctl("Eepdata")->text(), QStringLiteral("0F0F"), 5000);
        // The write is sent on the fourth typed digit, and the model's EEPROM word changes to
        // match.
        type(ctl("Eepdata"), QStringLiteral("BEEF"));
        QTRY_COMPARE_WITH_TIMEOUT(model.eeprom[0x123], std::uint16_t(0xBEEF), 5000);

        auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // "2" and then "20" start a read-out each; the camera answers both first reads.
        type(ctl("RamCount"), QStringLiteral("20"));
        QTRY_COMPARE_WITH_TIMEOUT(memo->toPlainText(), dumpLine(0x00, 16) + QLatin1Char('\n') + dumpLine(0x10, 16), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(idle() && !page->ramReadRunning(), 5000);
        // F105 is aligned to F100, and the count is still 20, so again 32 bytes are read. The dump
        // text is the same as for EE00 because each byte is its address's low byte.
        type(ctl("ramAdr"), QStringLiteral("F105"));
        QTRY_COMPARE_WITH_TIMEOUT(memo->toPlainText(), dumpLine(0x00, 16) + QLatin1Char('\n') + dumpLine(0x10, 16), 5000);
        QCOMPARE(window.findChild<QPlainTextEdit *>(QStringLiteral("RdAdr"))->toPlainText(), QStringLiteral("F100\nF110"));

        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("samp")), Qt::LeftButton);
        // The RAM dump begins "00 01", so the "0100 " prefix only appears once the sampling table
        // has replaced it.
        QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().startsWith(QStringLiteral("0100 ")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 5000);
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("0100 0110 0120 0130 0140 0150 0160 0170 "));
        QCOMPARE(lines[5], QStringLiteral("0600 0610 0620 0630 0640 0650 0660 0670 "));
        // No error message was raised at any step of the run.
        QVERIFY(dialogs.messages.isEmpty());
        // The window is closed through its own exit action before the test ends.
        window.ExitClick();
    }
};

QTEST_MAIN(TestDebugPage)
#include "tst_debugpage.moc"
