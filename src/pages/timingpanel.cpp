/*
 * Turns the timing page's controls into write commands. Radio groups, buttons and the
 * white-balance check send at once when the link accepts (Trans_chk). The four one-digit delay
 * edits are packed into two bytes and sent once, through a zero-interval single-shot timer, after
 * all of them change. The chroma and hue bars only arm a BarTimer; its tick later writes the
 * packed word into the shared RegisterImage and sends it. Every send first checks Trans_chk, so a
 * change made while the link is busy is either dropped or left armed for a later tick.
 */
#include "timingpanel.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../ui/controls.h"
#include "bindings.h"
#include "pagekit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace h7q8 {

namespace timing {

const std::array<HueBar, 4> HUE_BARS{{
    {"RYP", "TimerRYP", "RYP_DATA", 0x2C},
    {"BYP", "TimerBYP", "BYP_DATA", 0x2D},
    {"RYN", "TimerRYN", "RYN_DATA", 0x2E},
    {"BYN", "TimerBYN", "BYN_DATA", 0x2F},
}};

const std::array<const char *, 4> DELAY_EDITS{"rg_delay", "rg_width", "shp_delay", "shd_delay"};

// Packs B-Y into the high byte and R-Y into the low byte, keeping only the low eight bits of each.
// For example, ry 5 and by 2 give 0x0205, and ry -1 gives a low byte of 0xFF.
std::uint16_t ChromaWord(int ry, int by)
{
    return std::uint16_t(((by & 0xFF) << 8) | (ry & 0xFF));
}

// Keeps bits 9 to 15 of the previous register word, puts the bar's magnitude in the low byte and
// sets bit 8 when the position is negative. For example, previous 0xFFFF and position -5 give
// 0xFE00 | 0x05 | 0x0100 = 0xFF05.
std::uint16_t HueWord(std::uint32_t previous, int position)
{
    std::uint32_t w = previous & 0xFE00u;
    w |= std::uint32_t(std::abs(position)) & 0xFFu;
    if (position < 0)
        w |= 0x0100u;
    return std::uint16_t(w);
}

// Each argument is one hex digit, 0 to 15, so it fits a nibble. For example, (1, 2, 3, 4) gives
// bytes 2*16+4 = 0x24 and 3*16+1 = 0x31.
std::array<std::uint8_t, 2> DelayBytes(int rgDelay, int rgWidth, int shpDelay, int shdDelay)
{
    return {std::uint8_t(rgWidth * 16 + shdDelay), std::uint8_t(shpDelay * 16 + rgDelay)};
}

// One step, clamped to 0x50..0xB0, so 0xB0 stepped up stays 0xB0.
int OffsetStep(int value, bool up)
{
    return up ? std::min(value + 1, 0xB0) : std::max(value - 1, 0x50);
}

int DelayStep(int value, bool up)
{
    return up ? std::min(value + 1, 15) : std::max(value - 1, 0);
}

} // namespace timing

TimingPanel::TimingPanel(PageContext &ctx, const TimingControls &ui, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_ui(ui)
{
    setObjectName(QStringLiteral("TimingPanel"));

    // Sync and shutter use: sub-code 1 and 0, the item, then 0x01.
    const std::pair<RadioGroup *, std::uint8_t> selectors[] = {{m_ui.syncUse, 0x01},
                                                               {m_ui.shutterUse, 0x00}};
    // The sub-code is copied into the lambda's own capture because a structured binding cannot be
    // captured by name before C++20.
    for (const auto &[group, sub] : selectors)
        connect(group, &RadioGroup::itemIndexChanged, this,
                [this, sub = sub](int item) { SyncShutterSend(sub, item); });

    auto *bind = new Bindings(ctx, this);
    bind->edit(m_ui.pwmRef, {CLASS_WRITE, CODE_OFFSET}, EditValue::HexByte, {0x01});
    connect(m_ui.pwmSpin, &SpinButton::upClick, this, [this] { OffsetSpin(true); });
    connect(m_ui.pwmSpin, &SpinButton::downClick, this, [this] { OffsetSpin(false); });

    connectDelays();
    connectButtons();
    connectBars();
}

void TimingPanel::connectDelays()
{
    // With a zero interval the timeout runs once control returns to the event loop. A reply that
    // sets all four edits therefore restarts the same pending shot and causes one send, not four.
    m_delaySend.setSingleShot(true);
    m_delaySend.setInterval(0);
    connect(&m_delaySend, &QTimer::timeout, this, &TimingPanel::DelaySend);
    for (std::size_t k = 0; k < m_ui.delays.size(); ++k) {
        QLineEdit *e = m_ui.delays[k];
        connect(e, &QLineEdit::textChanged, this, &TimingPanel::DelayChange);
        connect(m_ui.delaySpins[k], &SpinButton::upClick, this, [this, e] { DelaySpin(e, true); });
        connect(m_ui.delaySpins[k], &SpinButton::downClick, this, [this, e] { DelaySpin(e, false); });
    }
}

// Buttons that send a fixed command, and the white balance's ATW.
void TimingPanel::connectButtons()
{
    struct Fixed {
        QPushButton *button;
        std::array<std::uint8_t, 4> bytes;
    };
    const Fixed fixed[] = {
        {m_ui.saveAdjust, {CLASS_WRITE, CODE_ADJUST_KEEP, 0x00, 0xFF}},
        {m_ui.cancelAdjust, {CLASS_WRITE, CODE_ADJUST_KEEP, 0x01, 0xFF}},
        {m_ui.pre32, {CLASS_WRITE, CODE_PRESET_WB, 0x00, 0x01}},
        {m_ui.pre56, {CLASS_WRITE, CODE_PRESET_WB, 0x01, 0x01}},
    };
    for (const Fixed &f : fixed)
        connect(f.button, &QPushButton::clicked, this, [this, bytes = f.bytes] {
            // Each button captures its own four bytes by value, so the loop's array does not need
            // to outlive the constructor.
            if (m_ctx.Trans_chk())
                m_ctx.link.send(bytes);
        });

    // Checked sends 0 and unchecked sends 1 in the last byte.
    connect(m_ui.wbSel, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_ctx.Trans_chk())
            m_ctx.send({CLASS_WRITE, CODE_WHITE_BALANCE, 0x00, std::uint8_t(checked ? 0 : 1)});
    });
}

// The bars write through their timers, armed on every change, a page load's
// included: a value the load shows is written back once the link is free.
void TimingPanel::connectBars()
{
    m_chromaTimer = new BarTimer(QStringLiteral("Timercrm"), timing::CHROMA_INTERVAL, this);
    m_chromaTimer->setTick([this] { ChromaTick(); });
    for (TrackBar *b : {m_ui.cromaRY, m_ui.cromaBY})
        connect(b, &QSlider::valueChanged, m_chromaTimer, &BarTimer::arm);

    for (std::size_t k = 0; k < timing::HUE_BARS.size(); ++k) {
        const QString name = QString::fromLatin1(timing::HUE_BARS[k].timer);
        m_hueTimers[k] = new BarTimer(name, timing::HUE_INTERVAL, this);
        m_hueTimers[k]->setTick([this, k] { HueTick(k); });
        connect(m_ui.hueBars[k], &QSlider::valueChanged, m_hueTimers[k], &BarTimer::arm);
    }
}

// Finds a bar timer by its object name, the chroma timer first. Returns nullptr when no timer has
// that name.
BarTimer *TimingPanel::timer(const QString &name) const
{
    if (m_chromaTimer && m_chromaTimer->objectName() == name)
        return m_chromaTimer;
    for (BarTimer *t : m_hueTimers)
        if (t && t->objectName() == name)
            return t;
    return nullptr;
}

bool TimingPanel::hexValue(const QLineEdit *edit, std::int32_t &value) const
{
    // HexText signals text that is not a number with a negative result.
    value = HexText(edit->text());
    if (value >= 0)
        return true;
    // Not a number: nothing is sent and nothing changes.
    m_ctx.dialogs.error(NotAnInteger(edit->text()));
    return false;
}

void TimingPanel::SyncShutterSend(std::uint8_t sub, int item)
{
    // A negative item means no entry is selected, so nothing is sent.
    if (item < 0 || !m_ctx.Trans_chk())
        return;
    m_ctx.send({CLASS_WRITE, CODE_SYNC_USE, sub, std::uint8_t(item), 0x01});
}

void TimingPanel::OffsetSpin(bool up)
{
    if (!m_ctx.Trans_chk())
        return;
    std::int32_t value = 0;
    if (!hexValue(m_ui.pwmRef, value))
        return;
    m_ui.pwmRef->setText(HexByteText(unsigned(timing::OffsetStep(value, up)))); // which sends
}

void TimingPanel::DelayChange()
{
    for (QLineEdit *e : m_ui.delays)
        if (e->text().size() != 1)
            return;
    // A reply sets the four edits one after another; the command goes once,
    // with all four, when the reply has been handled. A change the link
    // refuses now (a page load) is not sent later either.
    if (!m_ctx.Trans_chk())
        return;
    m_delaySend.start();
}

void TimingPanel::DelaySend()
{
    // The texts are checked again because they may have changed between starting the timer and its
    // timeout.
    for (QLineEdit *e : m_ui.delays)
        if (e->text().size() != 1)
            return;
    if (!m_ctx.Trans_chk())
        return;
    std::array<std::int32_t, 4> v{};
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!hexValue(m_ui.delays[k], v[k]))
            return;
    const auto bytes = timing::DelayBytes(v[0], v[1], v[2], v[3]);
    m_ctx.send({CLASS_WRITE, CODE_DELAY, bytes[0], bytes[1], 0x01});
}

void TimingPanel::DelaySpin(QLineEdit *edit, bool up)
{
    if (!m_ctx.Trans_chk())
        return;
    std::int32_t value = 0;
    if (!hexValue(edit, value))
        return;
    // One digit; the shared change handler sends.
    edit->setText(QString::number(timing::DelayStep(std::min(value, 15), up), 16).toUpper());
}

void TimingPanel::ChromaTick()
{
    if (!m_chromaTimer->isArmed())
        return;
    if (!m_ctx.Trans_chk())
        return; // stays armed and tries again
    const std::uint16_t w = timing::ChromaWord(m_ui.cromaRY->value(), m_ui.cromaBY->value());
    // The image is updated before the send, so a later read of RegisterImage sees the value just
    // written.
    m_ctx.shared.RegisterImage[timing::CHROMA_REGISTER] = w;
    // The timer is disarmed only once the link accepts. A refused tick leaves it armed for the
    // next one.
    m_chromaTimer->disarm();
    m_ctx.send({CLASS_WRITE, CODE_DSP_NO_STORE, timing::CHROMA_REGISTER, HighByte(w), LowByte(w)});
    m_ui.ryGain->setText(QString::number(m_ui.cromaRY->value()));
    m_ui.byGain->setText(QString::number(m_ui.cromaBY->value()));
}

void TimingPanel::HueTick(std::size_t k)
{
    BarTimer *t = m_hueTimers[k];
    TrackBar *bar = m_ui.hueBars[k];
    if (!t->isArmed())
        return;
    if (!m_ctx.Trans_chk())
        return; // stays armed and tries again
    const std::uint8_t reg = timing::HUE_BARS[k].reg;
    // A reference, so the register image is rewritten in place. HueWord reads its upper bits
    // before the new word replaces it.
    auto &image = m_ctx.shared.RegisterImage[reg];
    const std::uint16_t w = timing::HueWord(std::uint32_t(image), bar->value());
    image = w;
    t->disarm();
    m_ctx.send({CLASS_WRITE, CODE_DSP_NO_STORE, reg, HighByte(w), LowByte(w)});
    m_ui.hueDisplays[k]->setText(QString::number(bar->value()));
}

} // namespace h7q8
