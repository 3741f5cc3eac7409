#pragma once
// The hidden video timing and colour panel Panel3 of the CCD Defect page:
// created invisible, disabled and enabled by page loads with the other page
// panels, set by the decoders, and its handlers run when they change it.

#include "pagecontext.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace h7q8 {

class BarTimer;
class RadioGroup;
class SpinButton;
class TrackBar;

// Panel3's controls, as its builder made them (their objectNames in comments).
struct TimingControls {
    QWidget *panel = nullptr;                                     // Panel3
    RadioGroup *syncUse = nullptr, *shutterUse = nullptr;         // sync_disp_sel, shut_disp_sel
    QLineEdit *pwmRef = nullptr;                                  // pwm_ref
    SpinButton *pwmSpin = nullptr;                                // CSpinButton5
    QCheckBox *wbSel = nullptr;                                   // wb_sel
    QPushButton *pre32 = nullptr, *pre56 = nullptr;               // pre_32, pre_56
    std::array<QLineEdit *, 4> delays{};                          // timing::DELAY_EDITS
    std::array<SpinButton *, 4> delaySpins{};                     // CSpinButton1..4
    QPushButton *saveAdjust = nullptr, *cancelAdjust = nullptr;   // SaveAdjust, CanAdjust
    TrackBar *cromaRY = nullptr, *cromaBY = nullptr;              // CromaRY, CromaBY
    QLineEdit *ryGain = nullptr, *byGain = nullptr;               // RY_Gain, BY_Gain
    std::array<TrackBar *, 4> hueBars{};                          // timing::HUE_BARS
    std::array<QLineEdit *, 4> hueDisplays{};
};

// Creates Panel3, hidden, with its controls on the CCD Defect page's sheet.
TimingControls BuildTimingPanel(QWidget *sheet);

namespace timing {

// The chroma register 0x2B: B-Y gain in the high byte, R-Y in the low byte.
std::uint16_t ChromaWord(int ry, int by);
// A hue register after a bar moved to `position` (-255..255): bits 9..15 kept
// from `previous`, the magnitude in bits 0..7, bit 8 set when negative.
std::uint16_t HueWord(std::uint32_t previous, int position);
// The two data bytes of the delay command from the four delay digits.
std::array<std::uint8_t, 2> DelayBytes(int rgDelay, int rgWidth, int shpDelay, int shdDelay);
// The DC lens offset after one arrow click, held inside 0x50..0xB0 on the
// side it moves to.
int OffsetStep(int value, bool up);
// A delay digit after one arrow click, held inside 0..15.
int DelayStep(int value, bool up);

struct HueBar {
    const char *bar;
    const char *timer;
    const char *display;
    std::uint8_t reg;
};
// RY+, BY+, RY-, BY- with their registers 0x2C..0x2F.
extern const std::array<HueBar, 4> HUE_BARS;
// rg_delay, rg_width, shp_delay, shd_delay: the edits CSpinButton1..4 step.
extern const std::array<const char *, 4> DELAY_EDITS;

constexpr int CHROMA_INTERVAL = 100;
constexpr int HUE_INTERVAL = 500;
constexpr std::uint8_t CHROMA_REGISTER = 0x2B;

} // namespace timing

class TimingPanel : public QObject
{
    Q_OBJECT
public:
    // Connects the handlers of the panel's controls.
    TimingPanel(PageContext &ctx, const TimingControls &ui, QObject *parent);

    // Timercrm, TimerRYP, TimerBYP, TimerRYN, TimerBYN; null for another name.
    BarTimer *timer(const QString &name) const;

private:
    void connectButtons();
    void connectDelays();
    void connectBars();
    void SyncShutterSend(std::uint8_t sub, int item);
    void OffsetSpin(bool up);
    void DelayChange();
    void DelaySend();
    void DelaySpin(QLineEdit *edit, bool up);
    void ChromaTick();
    void HueTick(std::size_t k);
    // The value of a hexadecimal edit, or nothing (and the error shown) for another text.
    bool hexValue(const QLineEdit *edit, std::int32_t &value) const;

    PageContext &m_ctx;
    TimingControls m_ui;
    QTimer m_delaySend; // one delay command for the four edits of one change
    BarTimer *m_chromaTimer = nullptr;
    std::array<BarTimer *, 4> m_hueTimers{};
};

} // namespace h7q8
