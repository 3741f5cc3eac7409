// Construction of the Easy2 page: every control with its name, caption, items
// and range, on an area of 712 x 466. Behaviour lives in easy2page.cpp.
//
// Arrangement: the four mask groups two by two on the left, motion detection
// on the right; below them the position mask, the power-on settings, the
// colour bar and the comm settings.

#include "easy2page.h"

#include "../ui/controls.h"
#include "pagekit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

namespace {

using namespace kit;

// The four alike mask groups: group box, the digit of its control names, place.
struct MaskGroupRow {
    const char *box;
    int number;
    int x, y;
};
// Each group box is 228 x 142: groups 1 and 3 sit at x 2 and groups 2 and 4 at x 234, with a
// 4-pixel gap between columns, and the second row starts at y 144.
constexpr MaskGroupRow MASK_GROUPS[easy2::MASKS] = {
    {"GroupBox2", 1, 2, 0},
    {"GroupBox11", 2, 234, 0},
    {"GroupBox17", 3, 2, 144},
    {"GroupBox18", 4, 234, 144},
};

// Builds names the same way as the page's own helper, so builder and page agree; ("MASK", 3,
// "_Con") gives "MASK3_Con".
QByteArray maskName(const char *head, int number, const char *tail = "")
{
    return easy2::MaskControlName(head, number, tail);
}

// Makes one mask group's box and its controls, putting the group's digit into each control name,
// and returns the pointers for the page's handlers.
Easy2MaskControls buildMaskGroup(QWidget *p, const MaskGroupRow &row)
{
    Easy2MaskControls ui;
    const int n = row.number;
    const QString caption = QStringLiteral("MASK%1").arg(n);
    auto *g = group(p, row.box, caption, {row.x, row.y, 228, 142});

    ui.mode = radio(g, maskName("MASK_Mode", n).constData(), caption, OFF_ON, {4, 12, 106, 36});
    ui.connect = radio(g, maskName("MASK", n, "_Con").constData(), QStringLiteral("Connect"), OFF_ON, {114, 12, 108, 36});

    struct Coordinate {
        const char *head;
        const char *caption;
        // A reference into `ui`, so the loop below fills ui.hStart, hEnd, vStart and vEnd
        // directly.
        QLineEdit *&edit;
    };
    const Coordinate coordinates[] = {{"MASK_HS", "H Start", ui.hStart},
                                      {"MASK_HE", "H End", ui.hEnd},
                                      {"MASK_VS", "V Start", ui.vStart},
                                      {"MASK_VE", "V End", ui.vEnd}};
    // Each label and edit pair is 54 apart: x = 6, 60, 114, 168, so the last edit ends at 204,
    // inside the 228-wide box.
    int x = 6;
    for (const Coordinate &c : coordinates) {
        label(g, nullptr, QString::fromLatin1(c.caption), {x, 50, 52, 14});
        c.edit = edit(g, maskName(c.head, n).constData(), 2, {x, 64, 36, 20});
        x += 54;
    }

    struct StepButton {
        const char *head, *tail, *caption;
    };
    // This order must match the STEPS table in Easy2Page::installMask, which pairs button i with
    // its sub-command and direction. Reordering either table makes a button send another step.
    const StepButton steps[] = {
        {"MASK_L", "", "L"},   {"MASK_R", "", "R"},   {"MASK_U", "", "U"},   {"MASK_D", "", "D"},
        {"HS_MASK", "", "HS"}, {"HL_MASK", "", "HL"}, {"VS_MASK", "", "VS"}, {"VL_MASK", "", "VL"},
    };
    x = 6;
    // The move buttons are 24 wide at x 6, 32, 58 and 84. At i == 4, x jumps to 114, so the size
    // buttons are 26 wide at 114, 142, 170 and 198, ending at 224.
    for (int i = 0; i < 8; ++i) {
        const StepButton &s = steps[i];
        const int w = i < 4 ? 24 : 26;
        if (i == 4)
            x = 114;
        ui.steps[std::size_t(i)] =
            button(g, maskName(s.head, n, s.tail).constData(), QString::fromLatin1(s.caption), {x, 90, w, 22});
        x += w + 2;
    }

    label(g, nullptr, QStringLiteral("Step"), {6, 116, 30, 20});
    ui.stepEdit = edit(g, maskName("MASK_un", n).constData(), 1, {36, 116, 22, 20});
    // Spinner range is STEP_MIN..STEP_MAX with stepEdit as its buddy. MaskStepClick reads the
    // edit's text within the same bounds, not the spinner's position.
    ui.step = upDown(g, maskName("MASK_SP", n).constData(), easy2::STEP_MIN, easy2::STEP_MAX, 1, false,
                     ui.stepEdit, {58, 115});
    // The store flag of the live commands; never offered to the user.
    ui.store = check(g, maskName("MASK_EEP", n).constData(), QStringLiteral("EEPROM Write"),
                     {80, 116, 80, 20});
    // Hidden and disabled so the user cannot toggle it; MaskSettingClick and MaskStepClick still
    // read its checked state as the store flag they send.
    ui.store->hide();
    ui.store->setEnabled(false);
    ui.save = button(g, maskName("MASK_ON", n).constData(), QStringLiteral("SAVE"), {164, 114, 58, 24});
    return ui;
}

void buildPositionMask(QWidget *p, Easy2Controls &ui)
{
    auto *g = group(p, "GroupBox19", QStringLiteral("POSITION MASK"), {2, 292, 172, 56});
    // maskPosition accepts 0..POSITIONS from this text, although the spinner below starts at 1;
    // PositionClick sends nothing for 0. followMaskPosText keeps the spinner at the typed number.
    ui.maskPos = edit(g, "MASK_POS", 2, {8, 20, 30, 22});
    ui.maskPosUpDown =
        upDown(g, "MASK_POS_UpDown", 1, easy2::POSITIONS, easy2::POSITIONS, true, ui.maskPos, {38, 20});
    ui.maskPosLoad = button(g, "MASK_POS_LOAD", QStringLiteral("LOAD"), {60, 19, 52, 24});
    ui.maskPosSave = button(g, "MASK_POS_SAVE", QStringLiteral("SAVE"), {114, 19, 52, 24});
}

void buildMotion(QWidget *p, Easy2Controls &ui)
{
    auto *g = group(p, "GroupBox6", QStringLiteral("MOTION"), {466, 0, 244, 268});
    ui.moDetect = radio(g, "MoDetect", QStringLiteral("Detection"), OFF_ON, {4, 12, 120, 36}, 2);
    ui.moOsd = check(g, "MoOSD", QStringLiteral("OSD"), {132, 24, 50, 18});
    // Kept for its command and the camera's report; not offered to the user.
    ui.moOsdUd = radio(g, "MoOSDUD", QStringLiteral("OSD"), {QStringLiteral("UP"), QStringLiteral("DOWN")},
                       {132, 12, 108, 36});
    // Hidden, yet still bound to its command, and MotionSet sets it from reply byte 14.
    ui.moOsdUd->hide();

    auto *area = group(g, "MoArea", QStringLiteral("Motion Area"), {4, 50, 236, 118});
    auto *cells = new QWidget(area);
    // The name matters: MotionAreaCommand finds its settings row through the control "MoArea2",
    // and motionEnabling enables or disables this panel as a whole.
    cells->setObjectName(QStringLiteral("MoArea2"));
    cells->setGeometry(4, 14, 228, 100);
    ui.moArea2 = cells;
    ui.moCells = buildCheckGrid(cells, QStringLiteral("MoCheck"));

    ui.moLv = radio(g, "MoLv", QStringLiteral("Motion Level"),
          {QStringLiteral("MIN"), QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("+3"),
           QStringLiteral("+4"), QStringLiteral("+5"), QStringLiteral("+6"), QStringLiteral("MAX")},
          {4, 170, 236, 54}, 4);
    ui.moTime = radio(g, "MoTime", QStringLiteral("Motion Time"),
          {QStringLiteral("10sec"), QStringLiteral("30sec"), QStringLiteral("60sec")}, {4, 226, 236, 36}, 3);
}

void buildPowerOn(QWidget *p, Easy2Controls &ui)
{
    auto *g = group(p, "GroupBox20", QStringLiteral("POWER ON"), {178, 292, 284, 130});
    ui.blueBack = radio(g, "BlueBack", QStringLiteral("BLUE BACK"), OFF_ON, {4, 12, 136, 36}, 2);

    auto *position = group(g, nullptr, QStringLiteral("POSITION"), {4, 52, 136, 74});
    ui.pOnPos = radio(position, "P_ON_POS", QString(), OFF_ON, {4, 12, 128, 30}, 2);
    auto *posEdit = edit(position, "P_ON_POS_E", 2, {8, 46, 30, 22});
    ui.pOnPUpDown = upDown(position, "P_ON_P_UpDown", 1, easy2::POSITIONS, 1, true, posEdit, {38, 46});

    // The power-on mask keeps its place in the camera's report; not offered to the user.
    auto *mask = group(g, nullptr, QStringLiteral("MASK"), {144, 52, 136, 74});
    ui.pOnMask = radio(mask, "P_ON_MASK", QString(), OFF_ON, {4, 12, 128, 30}, 2);
    auto *maskEdit = edit(mask, "P_ON_MASK_E", 2, {8, 46, 30, 22});
    ui.pOnMUpDown = upDown(mask, "P_ON_M_UpDown", 1, easy2::POSITIONS, 1, true, maskEdit, {38, 46});
    // These controls are still created, hidden and disabled, because PowerOnSet writes reply bytes
    // 7 and 8 into them and installPowerOn connects the spinner's arrows.
    for (QWidget *w : {static_cast<QWidget *>(ui.pOnMask), static_cast<QWidget *>(maskEdit),
                       static_cast<QWidget *>(ui.pOnMUpDown)}) {
        w->hide();
        w->setEnabled(false);
    }
    mask->hide();
}

void buildColourBarAndComm(QWidget *p, Easy2Controls &ui)
{
    // Sits directly on the area, not inside a group box, between the motion group and the comm
    // group.
    ui.colorBar = radio(p, "ColorBar", QStringLiteral("COLOR BAR"), OFF_ON, {466, 292, 244, 36}, 2);

    auto *g = group(p, "GroupBox32", QStringLiteral("COMM"), {466, 332, 244, 90});
    label(g, nullptr, QStringLiteral("ID"), {8, 20, 16, 22});
    // Three characters wide, enough for ids up to COMM_ID_MAX (239). IDsetClick sends the number
    // this edit shows, checked against the same range.
    ui.commId = edit(g, "CommID", 3, {26, 20, 36, 22});
    ui.commUpDown =
        upDown(g, "CommUpDown", easy2::COMM_ID_MIN, easy2::COMM_ID_MAX, 1, true, ui.commId, {62, 20});
    ui.idSet = button(g, "IDset", QStringLiteral("Set"), {86, 19, 52, 24});
    ui.commMode = radio(g, "CommMode", QStringLiteral("COMM Mode"), {QStringLiteral("1:1"), QStringLiteral("1:N")},
          {4, 46, 236, 38}, 2);
}

} // namespace

Easy2Controls BuildEasy2Page(QWidget *area)
{
    Easy2Controls ui;
    compactStyle(area);
    // Group i + 1's controls go to masks[i], which install() copies into the MaskGroup with mask
    // index i.
    for (std::size_t i = 0; i < ui.masks.size(); ++i)
        ui.masks[i] = buildMaskGroup(area, MASK_GROUPS[i]);
    buildMotion(area, ui);
    buildPositionMask(area, ui);
    buildPowerOn(area, ui);
    buildColourBarAndComm(area, ui);
    return ui;
}

} // namespace h7q8
