// Construction of the Debug page: every control with its name, caption and
// length, placed on Panel2 (712 x 466). Behaviour lives in debugpage.cpp.
//
// Arrangement: registers, the two EEPROM spaces, the free command line, OSD and
// the lens motors down the left; the RAM read-out with its dump, the RAM write
// and the area sampling on the right.

#include "debuglogic.h"
#include "debugpage.h"

#include "../pages/pagekit.h"
#include "../ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace h7q8 {

namespace {

using namespace kit;

// The height shared by every single-line edit and its caption label.
constexpr int EDIT_H = 22;

// A captioned hexadecimal edit: "caption [....]".
QLineEdit *field(QWidget *parent, const QString &caption, const char *name, int maxLength, int x,
                 int y, int labelWidth, int width)
{
    // The caption takes labelWidth and the edit starts right after it. For DspData, x 8 with a
    // 34-wide caption puts the edit at x 42, 48 wide.
    label(parent, nullptr, caption, {x, y, labelWidth, EDIT_H});
    return edit(parent, name, maxLength, {x + labelWidth, y, width, EDIT_H});
}

// Column guides line up with the digits below them only in a fixed-pitch font.
QFont fixedFont(int pixelSize)
{
    // setPixelSize overrides the point size of the system's fixed-pitch font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

void buildDsp(QWidget *p, DebugControls &ui)
{
    auto *g = group(p, "GroupBox3", QStringLiteral(" DSP"), {4, 0, 300, 98});
    ui.dspAdr = combo(g, "DspAdr", debug::DspRegisterItems(), {8, 18, 284, 22});
    // With no item chosen, chosenRegister gives -1, so nothing is read until the user picks a
    // register.
    ui.dspAdr->setCurrentIndex(-1);
    // Four digits hold one 16-bit word, the length DspDataChange waits for before it writes.
    ui.dspData = field(g, QStringLiteral("Data"), "DspData", 4, 8, 44, 34, 48);
    ui.dspData->setText(QStringLiteral("Data"));
    ui.dspSpin = spin(g, "DspDatSpin", {92, 44});
    ui.dspRadix = field(g, QStringLiteral("Mask"), "DspRadix", 4, 124, 44, 34, 48);
    // The mask starts with all 16 bits set.
    ui.dspRadix->setText(QStringLiteral("FFFF"));
    ui.noWrite = check(g, "NoWrite", QStringLiteral("NoWrite(EEP)"), {8, 70, 140, 20});
}

// The two EEPROM spaces are alike; the first also has the RAM-only switch.
struct EepromRow {
    const char *group, *caption, *address, *addressSpin, *data, *dataSpin;
    int y, height;
};
// The first group is 74 high rather than 50 to leave room for the EEP_RAM box at y 48.
constexpr EepromRow EEPROM_ROWS[] = {
    {"GroupBox4", "EEPROM", "eepadr", "CSpinButton6", "Eepdata", "CSpinButton7", 102, 74},
    {"GroupBox23", "EEPROM 2", "eepadr2", "CSpinButton8", "Eepdata2", "CSpinButton9", 180, 50},
};

void buildEeprom(QWidget *p, DebugControls &ui)
{
    QGroupBox *first = nullptr;
    for (std::size_t i = 0; i < ui.eeprom.size(); ++i) {
        const EepromRow &row = EEPROM_ROWS[i];
        DebugEepromControls &space = ui.eeprom[i];
        auto *g = group(p, row.group, QString::fromLatin1(row.caption), {4, row.y, 300, row.height});
        // Only the first group is kept, as the parent of the EEP_RAM box.
        if (!first)
            first = g;
        // Both the address and the data take four digits, the length the EEPROM handlers wait for.
        space.address = field(g, QStringLiteral("Address"), row.address, 4, 8, 20, 50, 48);
        space.address->setText(QStringLiteral("0000"));
        space.addressSpin = spin(g, row.addressSpin, {108, 20});
        space.data = field(g, QStringLiteral("Data"), row.data, 4, 140, 20, 34, 48);
        space.data->setText(QStringLiteral("Data"));
        space.dataSpin = spin(g, row.dataSpin, {224, 20});
    }
    // "&&" shows one ampersand: the caption reads "& RAM".
    ui.eepRam = check(first, "EEP_RAM", QStringLiteral("&& RAM"), {8, 48, 100, 20});
}

void buildCommand(QWidget *p, DebugControls &ui)
{
    auto *g = group(p, "GroupBox7", QStringLiteral("Command"), {4, 234, 300, 92});
    auto *guide = label(g, "Label5", QStringLiteral("+0 +1 +2 +3 +4 +5 +6 +7 +8"), {11, 14, 280, 16});
    // 32767 is QLineEdit's default maximum length, so the command line is in effect not limited.
    ui.sendBuffer = edit(g, "SendBuffer", 32767, {8, 30, 284, EDIT_H});
    ui.sendBuffer->setText(QStringLiteral("SendBuffer"));
    // The guide and the edit share one fixed-pitch font, so each "+n " column of three characters
    // stays above its byte's digits.
    guide->setFont(fixedFont(12));
    ui.sendBuffer->setFont(fixedFont(12));
    ui.ramSend = button(g, "RamSend", QStringLiteral("Send"), {8, 58, 70, 26});
    ui.swSave = button(g, "sw_save", QStringLiteral("Save"), {84, 58, 70, 26});
}

void buildOsd(QWidget *p, DebugControls &ui)
{
    auto *g = group(p, "OSD", QStringLiteral("OSD"), {4, 330, 300, 50});
    ui.osdt = field(g, QStringLiteral("16bit"), "osdt", 4, 8, 20, 40, 48);
    ui.osdt->setText(QStringLiteral("osdt"));
    // Two digits, one byte: the length osd8Change waits for.
    ui.osd8 = field(g, QStringLiteral("8bit"), "osd8", 2, 120, 20, 34, 32);
    ui.osd8->setText(QStringLiteral("dt"));
}

// The motor buttons: two directions and a hidden stop per motor.
struct MotorRow {
    const char *group, *caption, *first, *firstCaption, *second, *secondCaption, *stop;
    int x;
};
// Groups 148 wide at x 4 and x 156 sit side by side below the OSD group.
constexpr MotorRow MOTOR_ROWS[] = {
    {"GroupBox14", "Zoom", "mz_wide", "Wide", "mz_tele", "Tele", "mz_stop", 4},
    {"GroupBox15", "Focus", "mf_inf", "Inf", "mf_near", "Near", "mf_stop", 156},
};

void buildMotors(QWidget *p, DebugControls &ui)
{
    for (std::size_t i = 0; i < ui.motors.size(); ++i) {
        const MotorRow &row = MOTOR_ROWS[i];
        DebugMotorControls &motor = ui.motors[i];
        auto *g = group(p, row.group, QString::fromLatin1(row.caption), {row.x, 384, 148, 78});
        motor.first = button(g, row.first, QString::fromLatin1(row.firstCaption), {8, 18, 62, 26});
        motor.second = button(g, row.second, QString::fromLatin1(row.secondCaption), {78, 18, 62, 26});
        motor.stop = button(g, row.stop, QStringLiteral("Stop"), {8, 48, 62, 24});
        // Hidden; releasing a direction button already sends the stop, though the button itself
        // stays wired.
        motor.stop->hide();
    }
}

void buildRam(QWidget *p, DebugControls &ui)
{
    auto *g = group(p, "GroupBox9", QStringLiteral(" RAM "), {310, 0, 398, 430});
    ui.ramAdr = field(g, QStringLiteral("Address"), "ramAdr", 4, 8, 18, 50, 48);
    // EE00 with a size of "10" (16 bytes) starts the read-out as one full dump line.
    ui.ramAdr->setText(QStringLiteral("EE00"));
    ui.ramCount = field(g, QStringLiteral("Size"), "RamCount", 2, 116, 18, 30, 30);
    ui.ramCount->setText(QStringLiteral("10"));
    ui.ramRepeat = check(g, "RamRepeat", QStringLiteral("Repeat"), {186, 19, 80, 20});
    ui.samp = button(g, "samp", QStringLiteral("Area samp"), {290, 16, 98, 26});

    // Small enough for a line of 16 bytes to fit the dump without scrolling.
    const QFont mono = fixedFont(11);
    // Sixteen columns, one per byte of a dump line, matching the 16-byte alignment of the read-out
    // address.
    auto *guide = label(g, "Label30", QStringLiteral("+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F"),
                        {49, 48, 343, 16});
    guide->setFont(mono);

    // With no frame, no scroll bars and the window's background, the address column reads as a
    // margin of the dump.
    auto *column = ui.rdAdr = new QPlainTextEdit(g);
    column->setObjectName(QStringLiteral("RdAdr"));
    column->setReadOnly(true);
    column->setFrameShape(QFrame::NoFrame);
    column->setFont(mono);
    column->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); color: gray; }"));
    column->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Width 40 from x 4 ends at x 44, where the dump starts.
    column->setGeometry(4, 65, 40, 298);

    auto *memo = ui.memo = new QPlainTextEdit(g);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setFont(mono);
    // No wrapping keeps each 16-byte line on one row, level with its address in the column.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setGeometry(44, 64, 348, 300);

    ui.ramAdrWr = field(g, QStringLiteral("Address"), "ramAdrwr", 4, 8, 396, 50, 48);
    ui.ramAdrWr->setText(QStringLiteral("EE00"));
    ui.ramSendBuff = field(g, QStringLiteral("Data "), "ram_send_buff", 2, 116, 396, 34, 30);
    ui.ramSendBuff->setText(QStringLiteral("00"));
    // Needs both fields full and an address inside RAM; the data field takes two digits.
    ui.ramWrite = button(g, "btn_ram_w", QStringLiteral("Write"), {190, 394, 70, 26});
}

} // namespace

DebugControls BuildDebugPage(QWidget *panel2)
{
    DebugControls ui;
    compactStyle(panel2);
    buildDsp(panel2, ui);
    buildEeprom(panel2, ui);
    buildCommand(panel2, ui);
    buildOsd(panel2, ui);
    buildMotors(panel2, ui);
    buildRam(panel2, ui);
    // The RAM group ends at y 430, so PresetSave sits just below it on the panel itself.
    ui.presetSave = button(panel2, "PresetSave", QStringLiteral("PresetSave"), {316, 436, 100, 26});
    return ui;
}

} // namespace h7q8
