/*
 * Builds, wires and decodes the Easy page of a camera controller. build places the controls on the
 * sheet, and install wires each control to a write command sent through Bindings. Because install
 * reads the widgets in m_ui, it must run after build. Writes go out only while m_ctx.Trans_chk()
 * allows them. Several handlers disable a control when they send, and Trans_end_easy turns the
 * camera's replies back into enabled states or into follow-up reads, so a disabled control often
 * marks a write still outstanding. Loading reads twelve status blocks and then one EEPROM word.
 */
#include "easypage.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../settings/settings.h"
#include "../ui/controls.h"
#include "bindings.h"
#include "pagekit.h"
#include "statusdecoder.h"
#include "titleeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace h7q8 {

EasyPage::EasyPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("EasyPage"));
}

EasyPage::~EasyPage() = default;

void EasyPage::build(QWidget *sheet)
{
    setSheet(sheet);
    auto *panel4 = new QWidget(sheet);
    panel4->setObjectName(QStringLiteral("Panel4"));
    // The panel is sized to the same 712 x 466 area that BuildEasyPage lays its controls out on.
    panel4->setGeometry(0, 0, 712, 466);
    // m_ui only points at the widgets; panel4 is their Qt parent and owns them.
    m_ui = BuildEasyPage(panel4);
}

int EasyPage::endStep() const
{
    // Steps 0 to 11 read the status blocks and step 12 reads the EEPROM word, so the load ends
    // after 13 steps.
    return 13;
}

LoadCommand EasyPage::loadStep(int step, QString &)
{
    if (step == 0) {
        // White balance may have been locked by an EEPROM word a former load saw.
        for (QWidget *w : {static_cast<QWidget *>(m_ui.wbSelect), static_cast<QWidget *>(m_ui.awb),
                           static_cast<QWidget *>(m_ui.atwBar), static_cast<QWidget *>(m_ui.awbBar),
                           m_ui.wbGain})
            w->setEnabled(true);
    }
    // The step number is the block number, e.g. step 5 sends {CLASS_READ, CODE_STATUS_BLOCK, 5}.
    if (step < 12)
        return command({CLASS_READ, CODE_STATUS_BLOCK, std::uint8_t(step)});
    // Step 12, and any later step, asks for the EEPROM word.
    return command({CLASS_READ, CODE_EEPROM, 0x01, 0x51});
}

void EasyPage::afterStart()
{
    // Each start begins with wait mode off, so lens commands do not hold the lens group until the
    // user ticks CurrentCheck.
    m_ui.currentCheck->setChecked(false);
}

void EasyPage::decode()
{
    Trans_end_easy();
}

void EasyPage::install()
{
    // The decoder is the context's common one; it is shared and not owned by this page.
    m_decoder = m_ctx.common;
    m_bind = new Bindings(m_ctx, this);
    m_titleEditor = new TitleEditor(m_ctx, m_ui.titleName, m_ui.titlePosition, m_ui.setTitle, this);
    // Title parts that the common decoder takes from replies are routed into this page's title
    // editor.
    m_decoder->TitlePartMerge = [this](int part, const std::uint8_t *codes) {
        m_titleEditor->TitlePartMerge(part, codes);
    };
    bindSettings();
    bindButtons();
    bindBars();
    bindBlcArea();
    bindLens();
}

// Radio groups, check boxes and the shutter list that send their value as
// the last byte of their settings row's write.
void EasyPage::bindSettings()
{
    const EasyControls &ui = m_ui;
    m_bind->check(ui.hRev);
    m_bind->check(ui.vRev);
    for (RadioGroup *group : {ui.posiNega, ui.freeze, ui.select, ui.priority, ui.wbSelect, ui.color})
        m_bind->radio(group);
    m_bind->radio(ui.initial, true);
    m_bind->radio(ui.sync, true);
    for (RadioGroup *group : {ui.gamma, ui.mark, ui.poOsd})
        m_bind->radio(group);
    m_bind->radio(ui.poOsdUd, {CLASS_WRITE, CODE_POSITION, 0x04});
    m_bind->radio(ui.language);
    m_bind->check(ui.autoFocus);
    m_bind->radio(ui.digitalZoom, true);
    for (RadioGroup *group : {ui.afSleep, ui.zoomMag, ui.zoomTrack, ui.pushSW})
        m_bind->radio(group);

    // Each pair is wired both ways, so a change in either group goes through the interlock with
    // the other one as partner.
    connectInterlocked(ui.blc, ui.peak);
    connectInterlocked(ui.peak, ui.blc);
    connectInterlocked(ui.alc, ui.aes);
    connectInterlocked(ui.aes, ui.alc);

    connect(ui.aesFixBox, &QComboBox::currentIndexChanged, this, [this](int item) {
        // An index of -1 means nothing is selected, and it sends nothing.
        if (item < 0 || !m_ctx.Trans_chk())
            return;
        send(Bindings::settingCommand(m_ui.aesFixBox, item));
    });
}

void EasyPage::bindButtons()
{
    const EasyControls &ui = m_ui;
    connect(ui.preset, &RadioGroup::itemIndexChanged, this, &EasyPage::PresetClick);
    connect(ui.presetSet, &QPushButton::clicked, this, &EasyPage::PresetSetClick);
    connect(ui.awb, &QPushButton::clicked, this, &EasyPage::AWBClick);
    connect(ui.revSet, &QPushButton::clicked, this, [this] {
        if (m_ctx.Trans_chk())
            send(settings::ActionCommand(m_ui.revSet->objectName()));
    });
    // Screen directions map to offsets: up is dy -1 and left is dx -1.
    connect(ui.markUp, &QPushButton::clicked, this, [this] { MarkMove(0, -1); });
    connect(ui.markDown, &QPushButton::clicked, this, [this] { MarkMove(0, 1); });
    connect(ui.markLeft, &QPushButton::clicked, this, [this] { MarkMove(-1, 0); });
    connect(ui.markRight, &QPushButton::clicked, this, [this] { MarkMove(1, 0); });
}

// Track bars: each sends its position through its own throttle timer.
void EasyPage::bindBars()
{
    const EasyControls &ui = m_ui;
    m_bind->bar(ui.rGain, "RTimer");
    m_bind->bar(ui.bGain, "BTimer");
    m_bind->bar(ui.atwBar, "ATWBarTimer", true);
    m_bind->bar(ui.awbBar, "AWBBarTimer", true);
    m_bind->bar(ui.agcBar, "AGCTimer");
    m_bind->bar(ui.sensBar, "SENSTimer");
    m_bind->bar(ui.hGainBar, "HGainTimer");
    m_bind->bar(ui.vGainBar, "VGainTimer");
    m_bind->bar(ui.peakOnBar, "PeakOnTimer");
    m_bind->bar(ui.alcAutoBar, "ALCAutoTimer");
    m_bind->bar(ui.alcFixBar, "ALCFixTimer");
    m_bind->bar(ui.aesAutoBar, "AESAutoTimer");
    m_bind->bar(ui.blcSensBar, "BLCSensTimer");
    m_bind->bar(ui.zoomSpeedBar, "ZoomSpeedTimer");
    m_bind->bar(ui.focusSpeedBar, "FocusSpeedTimer");
    m_bind->editBar(ui.phaseBar, "PhaseTimer", ui.phaseLevel);
    m_bind->editBar(ui.zoomStepBar, "ZoomStepTimer", ui.zoomStep);
    m_bind->editBar(ui.focusStepBar, "FocusStepTimer", ui.focusStep, true);
}

// The BLC area boxes share one timer that sends all six area bytes.
void EasyPage::bindBlcArea()
{
    // A single timer serves all the area boxes, so any number of toggles inside one BarInterval
    // become one send.
    m_blcAreaTimer = new BarTimer(QStringLiteral("BLCAreaTimer"), BarInterval, this);
    m_blcAreaTimer->setTick([this] { BLCAreaTick(); });
    for (QCheckBox *box : std::as_const(m_ui.blcArea))
        connect(box, &QCheckBox::toggled, this, [this] {
            // A toggle arms the timer only while m_ctx.seq.TransferStep is 0; toggles made while
            // it is nonzero send nothing.
            if (m_ctx.seq.TransferStep == 0)
                m_blcAreaTimer->arm();
        });
}

// Value edits act only on their full length. The lens edits also hold the
// lens group in wait mode, so they are the page's own.
void EasyPage::bindLens()
{
    const EasyControls &ui = m_ui;
    // The phase level is read as a hexadecimal word and the alarm number as a decimal.
    m_bind->edit(ui.phaseLevel, EditValue::HexWord);
    m_bind->edit(ui.alarmNo, EditValue::Decimal);
    connect(ui.zoomStep, &QLineEdit::textChanged, this, &EasyPage::ZoomStepChange);
    connect(ui.focusStep, &QLineEdit::textChanged, this, &EasyPage::FocusStepChange);

    // Zoom and focus steps are bounded by their track bars' ranges, the alarm number by 0..64 and
    // the position number by 1..64.
    const std::pair<SpinButton *, std::function<void(int)>> spins[] = {
        {ui.zoomSpin, [this](int step) { HexSpin(m_ui.zoomStep, m_ui.zoomStepBar, step); }},
        {ui.focusSpin, [this](int step) { HexSpin(m_ui.focusStep, m_ui.focusStepBar, step); }},
        {ui.alarmSpin, [this](int step) { DecimalSpin(m_ui.alarmNo, step, 0, 64); }},
        {ui.positionSpin, [this](int step) { DecimalSpin(m_ui.positionNo, step, 1, 64); }},
    };
    for (const auto &[spin, stepBy] : spins) {
        // Each lambda takes its own copy of stepBy, because the spins array is local and is gone
        // once bindLens returns.
        connect(spin, &SpinButton::upClick, this, [stepBy = stepBy] { stepBy(1); });
        connect(spin, &SpinButton::downClick, this, [stepBy = stepBy] { stepBy(-1); });
    }

    connect(ui.onePushAF, &QPushButton::clicked, this, &EasyPage::OnePushAFClick);
    connect(ui.getZoomCurrent, &QPushButton::clicked, this, &EasyPage::GetZoomCurrentClick);
    connect(ui.posLoad, &QPushButton::clicked, this, &EasyPage::PosLoadClick);
    connect(ui.posSave, &QPushButton::clicked, this, &EasyPage::PosSaveClick);
}

bool EasyPage::WaitForArrival() const
{
    return m_ui.currentCheck->isChecked();
}

BarTimer *EasyPage::barTimer(const QString &name) const
{
    // The BLC area timer is checked first because Bindings does not hold it. Before install has
    // made m_bind, the result is null.
    if (m_blcAreaTimer && m_blcAreaTimer->objectName() == name)
        return m_blcAreaTimer;
    return m_bind ? m_bind->barTimer(name) : nullptr;
}

// ---- sending -------------------------------------------------------------

void EasyPage::send(const std::vector<std::uint8_t> &bytes, int count)
{
    if (bytes.empty())
        return; // a control without its row in the settings table sends nothing
    m_bind->send(bytes, count);
}

// The interlocked pairs BLC/PEAK and ALC/AES: a group's write is outstanding
// while the group is disabled; the partner's read-back ends it (see Trans_end_easy).
void EasyPage::connectInterlocked(RadioGroup *group, RadioGroup *partner)
{
    // The write prefix is computed once, when the connection is made, and each lambda copies it.
    const std::vector<std::uint8_t> prefix = Bindings::settingWrite(group);
    connect(group, &RadioGroup::itemIndexChanged, this,
            [this, group, partner, prefix](int item) {
                if (item < 0 || !m_ctx.Trans_chk())
                    return;
                // A partner that is enabled means the user made this change. The group is then
                // held disabled while its write is outstanding. For example, choosing BLC item 1
                // while PEAK is enabled disables BLC and sends the prefix plus 1. blcReply then
                // reads the level block, and if that report changes PEAK's item, PEAK's handler
                // finds BLC disabled and enables it again.
                if (ownEnabled(partner)) {
                    group->setEnabled(false);
                    auto bytes = prefix;
                    bytes.push_back(std::uint8_t(item));
                    send(bytes);
                } else {
                    // The partner's report set this group: the exchange is complete.
                    partner->setEnabled(true);
                }
            });
}

void EasyPage::BLCAreaTick()
{
    // The tick fires every interval; it does nothing unless a toggle armed it.
    if (!m_blcAreaTimer->isArmed() || !m_ctx.Trans_chk())
        return;
    // The timer is disarmed before sending, so a toggle that comes during the send arms it again
    // for the next tick.
    m_blcAreaTimer->disarm();
    const auto area = m_decoder->BlcAreaEncode();
    // Without a settings row named BLCArea, nothing is sent.
    if (const auto *row = settings::ByControl(QStringLiteral("BLCArea")))
        send(settings::AreaCommand(*row, area));
}

// ---- buttons and rules -----------------------------------------------------

void EasyPage::PresetClick(int item)
{
    if (item < 0 || !m_ctx.Trans_chk())
        return;
    // After Enter the reset to "OFF" must not be echoed: the flag skips one send.
    if (PresetSendFlag == 1)
        send(Bindings::settingCommand(m_ui.preset, item));
    // The flag is always reset here, so only the single change that follows PresetSetClick is
    // skipped.
    PresetSendFlag = 1;
}

void EasyPage::PresetSetClick()
{
    if (!m_ctx.Trans_chk())
        return;
    send(settings::ActionCommand(m_ui.presetSet->objectName()));
    // The flag must be cleared before setItemIndex, because the index change calls PresetClick,
    // which reads the flag.
    PresetSendFlag = 0;
    m_ui.preset->setItemIndex(0);
    // The Enter button stays disabled until a CODE_PRESET reply with value 1 enables it.
    m_ui.presetSet->setEnabled(false);
}

void EasyPage::AWBClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The AWB button and bar come back through whiteBalanceReply's sub-0 report. The wb_select
    // group is enabled again at load step 0.
    m_ui.awb->setEnabled(false);
    m_ui.wbSelect->setEnabled(false);
    m_ui.awbBar->setEnabled(false);
    send(settings::ActionCommand(m_ui.awb->objectName()));
}

void EasyPage::MarkMove(int dx, int dy)
{
    if (!m_ctx.Trans_chk())
        return;
    // The position follows the camera's echo; nothing changes here.
    send(settings::MarkPositionCommand(std::uint16_t(m_ctx.shared.MarkX + dx),
                                       std::uint16_t(m_ctx.shared.MarkY + dy)));
}

std::uint16_t EasyPage::HexEditValue(const QLineEdit *edit)
{
    const std::int32_t value = HexText(edit->text());
    // HexText signals text that is not hexadecimal with a negative value, which maps to 0xFFFF.
    // Any other value keeps its low 16 bits, e.g. "1A2B" gives 0x1A2B.
    return value < 0 ? 0xFFFF : std::uint16_t(value & 0xFFFF);
}

std::optional<int> EasyPage::DecimalValue(const QLineEdit *edit) const
{
    bool ok = false;
    const QString text = edit->text();
    // Spaces are trimmed before the base-10 parse, so " 07" gives 7. Text such as "ab" raises the
    // error dialog and gives nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        m_ctx.dialogs.error(NotAnInteger(text));
        return std::nullopt;
    }
    return value;
}

void EasyPage::ZoomStepChange()
{
    // Nothing is sent until the edit holds its full length and is enabled. With a maximum length
    // of 4, typing "1", "1A" and "1A2" sends nothing, and "1A2B" sends 0x1A2B.
    if (m_ui.zoomStep->text().size() != m_ui.zoomStep->maxLength() || !ownEnabled(m_ui.zoomStep))
        return;
    if (!m_ctx.Trans_chk())
        return;
    // In wait mode the zoom and focus controls are disabled before the move is sent.
    if (WaitForArrival())
        DisableZoomSet();
    const std::uint16_t v = HexEditValue(m_ui.zoomStep);
    send(Bindings::settingCommand(m_ui.zoomStep, v));
}

void EasyPage::FocusStepChange()
{
    // The focus step also needs its bar to be enabled.
    if (m_ui.focusStep->text().size() != m_ui.focusStep->maxLength() || !ownEnabled(m_ui.focusStep)
        || !ownEnabled(m_ui.focusStepBar))
        return;
    if (!m_ctx.Trans_chk())
        return;
    if (WaitForArrival())
        DisableFocusSet();
    const std::uint16_t v = HexEditValue(m_ui.focusStep);
    send(Bindings::settingCommand(m_ui.focusStep, v));
}

void EasyPage::HexSpin(QLineEdit *edit, TrackBar *bounds, int step)
{
    if (!edit || !bounds || !m_ctx.Trans_chk())
        return;
    const std::int32_t value = HexText(edit->text());
    if (value < 0) {
        m_ctx.dialogs.error(NotAnInteger(edit->text()));
        return;
    }
    // The value stays put only when it already equals the bound in the step's direction. For
    // example, focus 0x3FF with up stays 0x3FF, while 0x3FE with up becomes 0x3FF.
    const int limit = step < 0 ? bounds->minimum() : bounds->maximum();
    const int next = value == limit ? value : value + step;
    edit->setText(HexWordText(unsigned(next) & 0xFFFF)); // the edit's handler sends
}

void EasyPage::DecimalSpin(QLineEdit *edit, int step, int lowest, int highest)
{
    if (!edit || !m_ctx.Trans_chk())
        return;
    const auto value = DecimalValue(edit);
    if (!value)
        return;
    // The value moves by one and is clamped to [lowest, highest]. For example, alarm "64" with up
    // stays 64, and "7" with down gives 6, written back as "06".
    const int next = step < 0 ? std::max(*value - 1, lowest) : std::min(*value + 1, highest);
    edit->setText(QString::asprintf("%02d", next));
}

void EasyPage::OnePushAFClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (WaitForArrival())
        DisableFocusSet();
    send(settings::ActionCommand(m_ui.onePushAF->objectName()));
}

void EasyPage::GetZoomCurrentClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The Get button is disabled here; no case in Trans_end_easy enables it again.
    m_ui.getZoomCurrent->setEnabled(false);
    if (WaitForArrival())
        DisableReadSet();
    send({CLASS_READ, CODE_LENS, 0x00});
}

void EasyPage::PosLoadClick()
{
    // The number must have exactly two characters, which is the length its builder gives the edit.
    if (m_ui.positionNo->text().size() != 2 || !m_ctx.Trans_chk())
        return;
    // Convert before anything is disabled: a bad number must not leave the group held.
    const auto number = DecimalValue(m_ui.positionNo);
    if (!number)
        return;
    // Outside wait mode, Load disables nothing.
    if (WaitForArrival()) {
        m_ui.posLoad->setEnabled(false);
        DisableZoomSet();
    }
    send(settings::ActionCommand(m_ui.posLoad->objectName(), *number));
}

void EasyPage::PosSaveClick()
{
    if (m_ui.positionNo->text().size() != 2 || !m_ctx.Trans_chk())
        return;
    const auto number = DecimalValue(m_ui.positionNo);
    if (!number)
        return;
    // Saving a position holds no controls.
    send(settings::ActionCommand(m_ui.posSave->objectName(), *number));
}

// ---- wait mode ---------------------------------------------------------------

void EasyPage::DisableAll(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->setEnabled(false);
}

void EasyPage::DisableReadSet()
{
    const EasyControls &ui = m_ui;
    // CurrentCheck is in every disable set, so wait mode cannot be switched off while the group is
    // held.
    DisableAll({ui.zoomStep, ui.zoomSpin, ui.zoomStepBar, ui.focusStep, ui.focusSpin, ui.focusStepBar,
                ui.zoomSpeedBar, ui.focusSpeedBar, ui.digitalZoom, ui.pushSW, ui.alarmNo, ui.alarmSpin,
                ui.currentCheck});
}

void EasyPage::DisableFocusSet()
{
    const EasyControls &ui = m_ui;
    DisableAll({ui.focusStep, ui.focusSpin, ui.focusStepBar, ui.zoomSpeedBar, ui.focusSpeedBar,
                ui.digitalZoom, ui.pushSW, ui.alarmNo, ui.alarmSpin, ui.currentCheck, ui.autoFocus,
                ui.onePushAF});
}

void EasyPage::DisableZoomSet()
{
    // The zoom set is the focus set plus the zoom step controls and the Get button.
    DisableFocusSet();
    DisableAll({m_ui.zoomStep, m_ui.zoomSpin, m_ui.zoomStepBar, m_ui.getZoomCurrent});
}

// ---- the page decoder ----------------------------------------------------------

void EasyPage::Trans_end_easy()
{
    if (!ReplyAccepted(m_ctx))
        return;
    const FrameStore &f = m_ctx.frames();
    // In a reply, byte 2 is the code, byte 3 the sub-code and byte 4 the first value.
    const int sub = f.rep(3);
    const int b4 = f.rep(4);
    switch (f.rep(2)) {
    case CODE_TITLE:
        if (sub == 1)
            m_titleEditor->TitleEcho();
        break;
    case CODE_BLC:
        if (sub == 0)
            blcReply();
        break;
    case CODE_PICTURE:
        if (sub == 3) {
            // Values other than 0 and 1 leave HRev and VRev as they are, but LensControlsEnable
            // still runs.
            if (b4 == 0 || b4 == 1) {
                m_ui.hRev->setEnabled(b4 == 0);
                m_ui.vRev->setEnabled(b4 == 0);
            }
            m_decoder->LensControlsEnable();
        }
        break;
    case CODE_WHITE_BALANCE: whiteBalanceReply(sub, b4); break;
    case CODE_SYNC: syncReply(sub); break;
    case CODE_PRESET:
        if (b4 == 0 || b4 == 1)
            m_ui.presetSet->setEnabled(b4 == 1);
        break;
    case CODE_LENS:
        // Only write echoes are applied; a lens read reply, such as the one Get asks for, is not
        // handled by this case.
        if (f.cmd(1) == CLASS_WRITE)
            m_decoder->LensStatusApply(sub, m_decoder->LensReplyValues(), true);
        break;
    case CODE_LEVEL: levelReply(sub); break;
    case CODE_INITIAL:
        m_decoder->LensControlsEnable();
        m_ui.initial->setEnabled(true);
        break;
    case CODE_POSITION:
        if (sub == 2) {
            // Value 1 disables the alarm edit and spin, and any other value enables them.
            m_ui.alarmNo->setEnabled(b4 != 1);
            m_ui.alarmSpin->setEnabled(b4 != 1);
        }
        break;
    case CODE_MARK: markReply(sub, b4); break;
    default: break;
    }
}

void EasyPage::blcReply()
{
    const bool on = m_ui.blc->itemIndex() == 1;
    m_decoder->BlcAreaEnable(on);
    m_ui.blcSensBar->setEnabled(on);
    // A disabled BLC group means its write is still outstanding. The level report that follows
    // lets PEAK's handler finish the exchange.
    if (!ownEnabled(m_ui.blc))
        m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x00, 0x00});
}

void EasyPage::whiteBalanceReply(int sub, int value)
{
    if (sub == 0 && (value == 0 || value == 1)) {
        m_ui.awb->setEnabled(value == 1);
        m_ui.atwBar->setEnabled(value == 0);
        m_ui.awbBar->setEnabled(value == 1);
    } else if (sub == 4) {
        // One-push white balance: ask until the camera reports it finished.
        if (m_ui.wbSelect->itemIndex() == 1 && !ownEnabled(m_ui.awb))
            m_ctx.followUp({CLASS_READ, CODE_WHITE_BALANCE, 0x04});
    }
}

void EasyPage::syncReply(int sub)
{
    if (sub == 0) {
        if (!ownEnabled(m_ui.sync))
            m_ctx.followUp({CLASS_READ, CODE_SYNC, 0x00});
    } else if (sub == 1) {
        // The phase is a signed word. For example, -1 shows as HexWordText(0xFFFF) in the edit and
        // puts the bar at -1, inside its -256..256 range.
        const int v = m_ctx.frames().repSignedWord(4);
        m_ui.phaseLevel->setText(HexWordText(unsigned(v) & 0xFFFF));
        m_ui.phaseBar->setValue(v);
    }
}

// The interlocked pairs' level reports: the bars follow the mode shown, and
// a write still outstanding reads its partner back.
void EasyPage::levelReply(int sub)
{
    if (sub == 0) {
        // The PEAK level bar is usable for every item except 0.
        m_ui.peakOnBar->setEnabled(m_ui.peak->itemIndex() != 0);
        if (!ownEnabled(m_ui.peak))
            m_ctx.followUp({CLASS_READ, CODE_BLC, 0x00});
    } else if (sub == 1) {
        const int item = m_ui.alc->itemIndex();
        if (item == 0 || item == 1) {
            m_ui.alcAutoBar->setEnabled(item == 0);
            m_ui.alcFixBar->setEnabled(item == 1);
        }
        if (!ownEnabled(m_ui.alc))
            m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x02, 0x00});
    } else if (sub == 2) {
        const int item = m_ui.aes->itemIndex();
        if (item == 0 || item == 1) {
            m_ui.aesAutoBar->setEnabled(item == 0);
            m_ui.aesFixBox->setEnabled(item == 1);
        }
        if (!ownEnabled(m_ui.aes))
            m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x01, 0x00});
    }
}

void EasyPage::markReply(int sub, int value)
{
    if (sub == 0 && (value == 0 || value == 1)) {
        for (QPushButton *button : {m_ui.markUp, m_ui.markDown, m_ui.markLeft, m_ui.markRight})
            button->setEnabled(value == 1);
    } else if (sub == 1) {
        const FrameStore &f = m_ctx.frames();
        // The echoed mark position is stored in the shared state, and MarkMove computes its next
        // position from it.
        m_ctx.shared.MarkX = std::uint16_t(f.repWord(4));
        m_ctx.shared.MarkY = std::uint16_t(f.repWord(6));
    }
}

} // namespace h7q8
