// Construction of the Easy page: every control with its name, caption, items
// and range, placed on Panel4 (712 x 466). Behaviour lives in easypage.cpp.
//
// Arrangement: two columns of picture and exposure settings on the left, then
// BLC with its area grid beside mark / language / alarm, and below them the
// lens group (zoom and focus on its left, speeds and modes on its right) and
// the title.

#include "easypage.h"

#include "../ui/controls.h"
#include "pagekit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

namespace {

using namespace kit;

// Column 1: picture settings, gains and phase.
void buildPicture(QWidget *p, EasyControls &ui)
{
    // x is the column's left edge and w its width. half is the width of each of the two stacked
    // groups, and 2 x 84 = 168 leaves a gap inside the 170-pixel column.
    const int x = 2, w = 170, half = 84;
    auto *rev = group(p, "RevGroup", QStringLiteral("Rev"), {x, 0, w, 38});
    ui.hRev = check(rev, "HRev", QStringLiteral("HRev"), {6, 16, 52, 18});
    ui.vRev = check(rev, "VRev", QStringLiteral("VRev"), {60, 16, 52, 18});
    ui.revSet = button(rev, "RevSet", QStringLiteral("Save"), {116, 14, 48, 21});

    ui.posiNega = radio(p, "PosiNega", QStringLiteral("Posi / Nega"), {QStringLiteral("Posi"), QStringLiteral("Nega")},
          {x, 40, w, 36});
    ui.select = radio(p, "Select", QStringLiteral("Select"), {QStringLiteral("Field"), QStringLiteral("Frame")},
          {x, 78, w, 36});
    ui.priority = radio(p, "Priority", QStringLiteral("Priority"), {QStringLiteral("AGC"), QStringLiteral("SENS")},
          {x, 116, w, 36});
    ui.color = radio(p, "Color", QStringLiteral("Color"),
          {QStringLiteral("OFF"), QStringLiteral("ON"), QStringLiteral("AUTO")}, {x, 154, w, 36});
    ui.gamma = radio(p, "Gamma", QStringLiteral("Gamma"), {QStringLiteral("TYPE A"), QStringLiteral("TYPE B")},
          {x, 192, w, 36});

    // Two-item groups stacked, so that both fit side by side.
    ui.freeze = radio(p, "Freeze", QStringLiteral("Freeze"), OFF_ON, {x, 230, half, 56}, 1);
    // x + w - half = 2 + 170 - 84 = 88, so Initial's right edge lines up with the column's right
    // edge at 172.
    ui.initial = radio(p, "Initial", QStringLiteral("Initial"), OFF_ON, {x + w - half, 230, half, 56}, 1);

    auto *agc = group(p, "AGCSensGroup", QStringLiteral("AGC / Sens"), {x, 288, w, 56});
    ui.agcBar = labelledBar(agc, "AGCBar", QStringLiteral("AGC"), 0, 8, {4, 13, w - 8, 20}, 46);
    ui.sensBar = labelledBar(agc, "SENSBar", QStringLiteral("Sens"), 0, 8, {4, 33, w - 8, 20}, 46);

    auto *apc = group(p, "APCGroup", QStringLiteral("APC"), {x, 346, w, 56});
    ui.hGainBar = labelledBar(apc, "HGainBar", QStringLiteral("H-GAIN"), 0, 12, {4, 13, w - 8, 20}, 46);
    ui.vGainBar = labelledBar(apc, "VGainBar", QStringLiteral("V-GAIN"), 0, 12, {4, 33, w - 8, 20}, 46);

    // The Phase group is 106 wide, which leaves room for the Level label and edit at x + 110.
    ui.sync = radio(p, "Sync", QStringLiteral("Phase"), OFF_ON, {x, 404, 106, 36});
    label(p, nullptr, QStringLiteral("Level"), {x + 110, 404, 56, 14});
    // The four-character edit holds the hexadecimal word that syncReply writes into it.
    ui.phaseLevel = edit(p, "PhaseLevel", 4, {x + 110, 418, 56, 20});
    // syncReply sets this bar from the signed phase word, so its range runs below zero.
    ui.phaseBar = bar(p, "PhaseBar", -256, 256, {x, 442, w, 22});
}

// Column 2: white balance and exposure.
void buildColour(QWidget *p, EasyControls &ui)
{
    const int x = 176, w = 174;
    ui.wbSelect = radio(p, "wb_select", QStringLiteral("WB"), {QStringLiteral("ATW"), QStringLiteral("AWB")},
          {x, 0, 118, 36});
    // The Enter button sits just right of the 118-wide WB group, at 176 + 122 = 298.
    ui.awb = button(p, "AWB", QStringLiteral("Enter"), {x + 122, 10, 52, 24});
    ui.atwBar = labelledBar(p, "ATWBar", QStringLiteral("ATW"), 0, 8, {x + 4, 38, w - 4, 20}, 40);
    ui.awbBar = labelledBar(p, "AWBBar", QStringLiteral("AWB"), 0, 8, {x + 4, 59, w - 4, 20}, 40);
    // This group is named "WB", and load step 0 enables it together with the white-balance
    // controls.
    ui.wbGain = group(p, "WB", QStringLiteral("Gain"), {x, 80, w, 58});
    ui.rGain = labelledBar(ui.wbGain, "Rgain", QStringLiteral("R-Y"), 0, 8, {6, 14, w - 10, 20}, 40);
    ui.bGain = labelledBar(ui.wbGain, "BGain", QStringLiteral("B-Y"), 0, 8, {6, 35, w - 10, 20}, 40);

    ui.peak = radio(p, "PEAK", QStringLiteral("PEAK"), OFF_ON, {x, 144, w, 36});
    ui.peakOnBar = labelledBar(p, "PeakOnBar", QStringLiteral("Level"), 0, 8, {x + 4, 181, w - 4, 20}, 40);

    ui.alc = radio(p, "ALC", QStringLiteral("ALC"), {QStringLiteral("AUTO"), QStringLiteral("FIX")},
          {x, 208, w, 36});
    ui.alcAutoBar = labelledBar(p, "ALCAutoBar", QStringLiteral("Auto"), 0, 8, {x + 4, 245, w - 4, 20}, 40);
    ui.alcFixBar = labelledBar(p, "ALCFixBar", QStringLiteral("Fix"), 0, 8, {x + 4, 266, w - 4, 20}, 40);

    ui.aes = radio(p, "AES", QStringLiteral("AES"), {QStringLiteral("AUTO"), QStringLiteral("FIX")},
          {x, 294, w, 36});
    ui.aesAutoBar = labelledBar(p, "AESAutoBar", QStringLiteral("Auto"), 0, 8, {x + 4, 331, w - 4, 20}, 40);
    label(p, nullptr, QStringLiteral("Fix"), {x + 4, 354, 40, 22});
    // The handler sends the selected index as the value, so the position of each shutter item in
    // this list is what the camera receives. "OFF" is 0 and "1/10000" is 7.
    ui.aesFixBox = combo(p, "AESFixBox",
          {QStringLiteral("OFF"), QStringLiteral("1/100 or 1/120"), QStringLiteral("1/250"),
           QStringLiteral("1/500"), QStringLiteral("1/1000"), QStringLiteral("1/2000"),
           QStringLiteral("1/4000"), QStringLiteral("1/10000")},
          {x + 44, 354, w - 44, 22});

    ui.preset = radio(p, "Preset", QStringLiteral("Preset"), OFF_ON, {x, 382, 118, 36});
    ui.presetSet = button(p, "PresetSet", QStringLiteral("Enter"), {x + 122, 392, 52, 24});
    ui.poOsd = radio(p, "PoOSD", QStringLiteral("Position OSD"), OFF_ON, {x, 422, w, 36});
    // Kept for its command; not offered to the user.
    ui.poOsdUd = radio(p, "PoOSDUD", QStringLiteral("OSD"), {QStringLiteral("UP"), QStringLiteral("DOWN")},
                          {x, 422, w, 36});
    ui.poOsdUd->hide();
}

// Columns 3 and 4, top: BLC with its area grid; mark, language, alarm.
void buildBlcMark(QWidget *p, EasyControls &ui)
{
    const int x = 354, w = 174;
    auto *blc = group(p, "BLCGroup", QStringLiteral("BLC"), {x, 0, w, 188});
    ui.blc = radio(blc, "BLC", QStringLiteral("Select"), OFF_ON, {4, 12, w - 8, 36});
    // The BLC sensitivity bar runs from 0 to 7, one step less than the other level bars.
    ui.blcSensBar = labelledBar(blc, "BLCSensBar", QStringLiteral("Sens"), 0, 7, {6, 50, w - 10, 20}, 36);
    auto *area = group(blc, "BLCArea", QStringLiteral("Area"), {4, 72, w - 8, 112});
    // Each box of this grid arms the shared BLC area timer when toggled.
    ui.blcArea = buildCheckGrid(area, QStringLiteral("BLCCheck"));

    // Column 4 starts at 532 and is 178 wide, so it ends at 710, inside the 712-wide panel.
    const int x2 = 532, w2 = 178;
    auto *mark = group(p, "MarkGroup", QString(), {x2, 0, w2, 72});
    ui.mark = radio(mark, "Mark", QStringLiteral("Mark"), OFF_ON, {2, 2, 72, 66}, 1);
    ui.markUp = button(mark, "Mark_up", QStringLiteral("up"), {102, 4, 40, 20});
    ui.markLeft = button(mark, "Mark_left", QStringLiteral("left"), {78, 25, 44, 20});
    ui.markRight = button(mark, "Mark_right", QStringLiteral("right"), {126, 25, 46, 20});
    ui.markDown = button(mark, "Mark_down", QStringLiteral("down"), {102, 46, 40, 20});
    ui.language = radio(p, "langu_sel", QStringLiteral("Language"),
          {QStringLiteral("English"), QStringLiteral("Chinese"), QStringLiteral("Japanese")},
          {x2, 74, w2, 52}, 2);
    auto *alarm = group(p, "AlarmGroup", QStringLiteral("Alarm"), {x2, 128, 70, 52});
    // The alarm edit holds two characters and starts at "00". DecimalSpin keeps it within 0..64
    // and writes it back as two digits.
    ui.alarmNo = edit(alarm, "AlarmNo", 2, {6, 18, 36, 20});
    ui.alarmNo->setText(QStringLiteral("00"));
    ui.alarmSpin = spin(alarm, "AlarmSpinButton", {44, 17});
    ui.pushSW = radio(p, "PushSW", QStringLiteral("Push SW"), {QStringLiteral("Alarm"), QStringLiteral("Freeze")},
          {x2 + 72, 128, w2 - 72, 52}, 1);
}

// Columns 3 and 4, bottom: the lens group, then the title.
void buildLens(QWidget *p, EasyControls &ui)
{
    const int x = 354, w = 356;
    // The lens group spans y 190 to 408, and the title box starts below it at 412.
    auto *lens = group(p, "LensControl", QStringLiteral("Lens Control"), {x, 190, w, 218});

    // Left half: zoom and focus steps.
    int y = 14;
    label(lens, nullptr, QStringLiteral("Zoom"), {4, y, 36, 22});
    ui.zoomStep = edit(lens, "ZoomStep", 4, {40, y, 40, 22});
    ui.zoomSpin = spin(lens, "ZoomSpinButton", {81, y});
    // The current-zoom edit is not kept in EasyControls; only its objectName identifies it.
    edit(lens, "CurrentZoom", 4, {100, y, 40, 22}, true)->setToolTip(QStringLiteral("Current zoom"));
    ui.getZoomCurrent = button(lens, "GetZoomCurrent", QStringLiteral("Get"), {142, y, 32, 22});
    y += 23;
    // This bar's range also bounds HexSpin for the zoom step, e.g. from 0x1000 up to 0x18C8.
    ui.zoomStepBar = bar(lens, "ZoomStepBar", 0x1000, 0x18C8, {4, y, 170, 20});
    y += 22;
    label(lens, nullptr, QStringLiteral("Focus"), {4, y, 36, 22});
    ui.focusStep = edit(lens, "FocusStep", 4, {40, y, 40, 22});
    ui.focusSpin = spin(lens, "FocusSpinButton", {81, y});
    edit(lens, "CurrentFocus", 4, {100, y, 40, 22}, true)->setToolTip(QStringLiteral("Current focus"));
    y += 23;
    // The focus step is bounded to 0..0x3FF through this bar, and FocusStepChange sends only while
    // the bar is enabled.
    ui.focusStepBar = bar(lens, "FocusStepBar", 0, 0x3FF, {4, y, 170, 20});
    y += 22;
    label(lens, nullptr, QStringLiteral("Min"), {4, y, 24, 22});
    edit(lens, "FocusStepMin", 4, {28, y, 42, 22}, true);
    label(lens, nullptr, QStringLiteral("Max"), {78, y, 24, 22});
    edit(lens, "FocusStepMax", 4, {102, y, 42, 22}, true);
    y += 25;
    ui.autoFocus = check(lens, "AutoFocus", QStringLiteral("AutoFocus"), {6, y, 80, 20});
    ui.onePushAF = button(lens, "OnePushAF", QStringLiteral("OnePushAF"), {90, y - 1, 84, 22});
    y += 22;
    // This box is the wait-mode switch that WaitForArrival reads.
    ui.currentCheck = check(lens, "CurrentCheck", QStringLiteral("CurrentCheck"), {6, y, 110, 20});
    y += 22;
    ui.zoomTrack = radio(lens, "ZOOMTR", QStringLiteral("ZOOM+AF"), OFF_ON, {4, y, 170, 36});

    // Right half: speeds, digital zoom, modes, positions.
    const int r = 182, rw = 170;
    y = 14;
    // Both speed bars run from 0 to 4.
    ui.zoomSpeedBar = labelledBar(lens, "ZoomSpeedBar", QStringLiteral("Z Speed"), 0, 4, {r, y, rw, 20}, 50);
    y += 21;
    ui.focusSpeedBar = labelledBar(lens, "FocusSpeedBar", QStringLiteral("F Speed"), 0, 4, {r, y, rw, 20}, 50);
    y += 23;
    ui.digitalZoom = radio(lens, "DigitalZoom", QStringLiteral("Digital Zoom"),
          {QStringLiteral("OFF"), QStringLiteral("x2"), QStringLiteral("x4"), QStringLiteral("x6"),
           QStringLiteral("x8"), QStringLiteral("x10")},
          {r, y, rw, 52}, 3);
    y += 54;
    ui.afSleep = radio(lens, "AFSleep", QStringLiteral("AF Sleep"), OFF_ON, {r, y, 84, 56}, 1);
    ui.zoomMag = radio(lens, "ZoomMag", QStringLiteral("Zoom MAG"), OFF_ON, {r + 86, y, 84, 56}, 1);
    y += 58;
    auto *pos = group(lens, "PositionGroup", QStringLiteral("Position"), {r, y, rw, 44});
    // PosLoad and PosSave act only on exactly two characters. The edit starts at "01", the lowest
    // number DecimalSpin allows.
    ui.positionNo = edit(pos, "PositionNo", 2, {6, 16, 30, 22});
    ui.positionNo->setText(QStringLiteral("01"));
    ui.positionSpin = spin(pos, "PositionSpinButton", {37, 16});
    ui.posLoad = button(pos, "PosLoad", QStringLiteral("Load"), {58, 16, 52, 22});
    ui.posSave = button(pos, "PosSave", QStringLiteral("Save"), {112, 16, 52, 22});

    auto *title = group(p, "TitleBox", QStringLiteral("Title"), {x, 412, w, 50});
    // The title edit holds up to 20 characters, as its tooltip says.
    ui.titleName = edit(title, "CName", 20, {6, 18, 190, 24});
    ui.titleName->setToolTip(QStringLiteral("Camera title, up to 20 characters"));
    ui.titlePosition = combo(title, "Ctitlepos", {QStringLiteral("Up"), QStringLiteral("Down")}, {202, 18, 80, 24});
    ui.setTitle = button(title, "SetTitle", QStringLiteral("Set"), {288, 18, 60, 24});
}

} // namespace

// The struct is returned by value, but the widgets it points at belong to panel4 through their Qt
// parents.
EasyControls BuildEasyPage(QWidget *panel4)
{
    EasyControls ui;
    // A compact regular font: the page holds some hundred controls.
    compactStyle(panel4);
    // Every control gets an explicit geometry, so the order of these builders does not change the
    // layout; it only fills the struct.
    buildPicture(panel4, ui);
    buildColour(panel4, ui);
    buildBlcMark(panel4, ui);
    buildLens(panel4, ui);
    return ui;
}

} // namespace h7q8
