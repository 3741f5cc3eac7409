// Construction of the hidden timing and colour panel Panel3 (712 x 200) on the
// CCD Defect page: sync and shutter use, the DC lens offset and the white
// balance presets on the left, then the CCD drive delays, the chroma gains and
// the hue coefficients. Behaviour lives in timingpanel.cpp.

#include "timingpanel.h"

#include "../ui/controls.h"
#include "pagekit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

namespace {

using namespace kit;

// Lays out the left column at x 4, width 176, as three stacked blocks from y 2 down to y 196,
// inside the panel's 200-pixel height. The sync and shutter groups share the one caption list, so
// an item index means the same choice in both.
void buildLeft(QWidget *p, TimingControls &ui)
{
    const QStringList use{QStringLiteral("Use"), QStringLiteral("No use")};
    ui.syncUse = radio(p, "sync_disp_sel", QStringLiteral("EXT SYNC"), use, {4, 2, 176, 36});
    ui.shutterUse = radio(p, "shut_disp_sel", QStringLiteral("Shutter"), use, {4, 40, 176, 36});

    auto *dc = group(p, "DCLens", QStringLiteral("DC Lens "), {4, 78, 176, 46});
    label(dc, nullptr, QStringLiteral("Offset "), {8, 18, 50, 22});
    ui.pwmRef = edit(dc, "pwm_ref", 2, {60, 18, 36, 22});
    ui.pwmRef->setText(QStringLiteral("00"));
    hexOnly(ui.pwmRef);
    ui.pwmSpin = spin(dc, "CSpinButton5", {98, 18});

    auto *wb = group(p, "WBPreset", QStringLiteral("W/B Preset"), {4, 126, 176, 70});
    ui.wbSel = check(wb, "wb_sel", QStringLiteral("ATW"), {8, 16, 60, 20});
    // Enabled only while "ATW" is ticked, which it is not yet.
    ui.pre32 = button(wb, "pre_32", QStringLiteral("ATW->3200K"), {6, 40, 81, 24});
    ui.pre56 = button(wb, "pre_56", QStringLiteral("ATW->5600K"), {89, 40, 81, 24});
    ui.pre32->setEnabled(false);
    ui.pre56->setEnabled(false);
}

// Builds four rows 26 pixels apart, at y 18, 44, 70 and 96, inside a group 128 high. The captions
// and spins arrays each have four entries in the same order as DELAY_EDITS. So edit k takes the
// name DELAY_EDITS[k] and sits beside spin CSpinButton(k+1).
void buildDelays(QWidget *p, TimingControls &ui)
{
    static const char *const captions[] = {"RG Delay", "RG Width", "SHP Delay", "SHD Delay"};
    static const char *const spins[] = {"CSpinButton1", "CSpinButton2", "CSpinButton3",
                                        "CSpinButton4"};
    auto *delay = group(p, "DelayGroup", QStringLiteral("Delay"), {186, 2, 146, 128});
    for (std::size_t k = 0; k < timing::DELAY_EDITS.size(); ++k) {
        const int y = 18 + int(k) * 26;
        label(delay, nullptr, QString::fromLatin1(captions[k]), {8, y, 70, 22});
        auto *e = ui.delays[k] = edit(delay, timing::DELAY_EDITS[k], 1, {80, y, 30, 22});
        // Each delay digit starts at "0", the low end of the 0..15 range that DelayStep keeps.
        e->setText(QStringLiteral("0"));
        hexOnly(e);
        ui.delaySpins[k] = spin(delay, spins[k], {112, y});
    }
    // Save and Cancel belong to the panel itself, not to the Delay group, and sit below that
    // group, which ends at y 130. Cancel starts hidden.
    ui.saveAdjust = button(p, "SaveAdjust", QStringLiteral("Save"), {186, 136, 70, 25});
    ui.cancelAdjust = button(p, "CanAdjust", QStringLiteral("Cancel"), {262, 136, 70, 25});
    ui.cancelAdjust->hide();
}

// Builds two rows, R-Y at y 30 and B-Y at y 64. rows, bars and displays are parallel arrays
// indexed by k, so each made control is written through its pointer-to-member into
// ui.cromaRY/ui.cromaBY and ui.ryGain/ui.byGain. The 0..255 bar range fits the one byte each gain
// takes in the chroma word.
void buildChroma(QWidget *p, TimingControls &ui)
{
    auto *chroma = group(p, "ChromaGroup", QStringLiteral(" Chroma "), {336, 2, 172, 104});
    label(chroma, nullptr, QStringLiteral("Min"), {34, 14, 30, 14});
    label(chroma, nullptr, QStringLiteral("Max"), {104, 14, 30, 14}, Qt::AlignRight | Qt::AlignVCenter);
    struct Row {
        const char *caption, *bar, *display;
    };
    const Row rows[] = {{"R-Y", "CromaRY", "RY_Gain"}, {"B-Y", "CromaBY", "BY_Gain"}};
    TrackBar **bars[] = {&ui.cromaRY, &ui.cromaBY};
    QLineEdit **displays[] = {&ui.ryGain, &ui.byGain};
    for (int k = 0; k < 2; ++k) {
        const int y = 30 + k * 34;
        label(chroma, nullptr, QString::fromLatin1(rows[k].caption), {6, y, 28, 22});
        auto *b = *bars[k] = bar(chroma, rows[k].bar, 0, 255, {34, y, 100, 22});
        b->setTickPosition(QSlider::TicksBelow);
        // A tick every 8 steps gives 32 intervals over 0..255.
        b->setFrequency(8);
        *displays[k] = edit(chroma, rows[k].display, 3, {136, y, 30, 22});
        (*displays[k])->setEnabled(false);
    }
}

// The -255..255 bar range is the position range HueWord takes. Row k takes its bar and display
// names from HUE_BARS[k], so the captions must stay in HUE_BARS order (RY+, BY+, RY-, BY-). The
// rows sit at y 18, 50, 82 and 114.
void buildHue(QWidget *p, TimingControls &ui)
{
    static const char *const captions[] = {"RY+", "BY+", "RY-", "BY-"};
    auto *hue = group(p, "HueGroup", QStringLiteral("HUE"), {514, 2, 194, 150});
    for (std::size_t k = 0; k < timing::HUE_BARS.size(); ++k) {
        const int y = 18 + int(k) * 32;
        label(hue, nullptr, QString::fromLatin1(captions[k]), {6, y, 30, 22});
        auto *b = ui.hueBars[k] = bar(hue, timing::HUE_BARS[k].bar, -255, 255, {36, y, 114, 22});
        b->setTickPosition(QSlider::TicksBelow);
        // A tick every 16 steps gives about 32 intervals over the 510-step range.
        b->setFrequency(16);
        ui.hueDisplays[k] = edit(hue, timing::HUE_BARS[k].display, 4, {152, y, 36, 22});
        ui.hueDisplays[k]->setEnabled(false);
    }
}

} // namespace

// Places the panel at the sheet's origin and builds the four columns left to right, at x 4, 186,
// 336 and 514. Every control is parented under panel3, and so under `sheet`. The returned struct
// only points at them.
TimingControls BuildTimingPanel(QWidget *sheet)
{
    TimingControls ui;
    auto *panel3 = ui.panel = new QWidget(sheet);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setGeometry(0, 0, 712, 200);
    compactStyle(panel3);
    buildLeft(panel3, ui);
    buildDelays(panel3, ui);
    buildChroma(panel3, ui);
    buildHue(panel3, ui);
    // Factory adjustments: built and kept up to date, never shown.
    panel3->hide();
    return ui;
}

} // namespace h7q8
