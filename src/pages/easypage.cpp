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

namespace h7q8 {

namespace {

void setOwnEnabled(QWidget *w, bool on)
{
    if (w)
        w->setEnabled(on);
}

} // namespace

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
    panel4->setGeometry(0, 0, 712, 466);
    BuildEasyPage(panel4);
}

int EasyPage::endStep() const
{
    return 13;
}

LoadCommand EasyPage::loadStep(int step, QString &)
{
    if (step == 0) {
        // White balance may have been locked by an EEPROM word a former load saw.
        for (const char *name : {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"})
            if (auto *w = ctl<QWidget>(name))
                w->setEnabled(true);
    }
    if (step < 12)
        return command({CLASS_READ, CODE_STATUS_BLOCK, std::uint8_t(step)});
    return command({CLASS_READ, CODE_EEPROM, 0x01, 0x51});
}

void EasyPage::afterStart()
{
    if (m_currentCheck)
        m_currentCheck->setChecked(false);
}

void EasyPage::decode()
{
    Trans_end_easy();
}

void EasyPage::install()
{
    m_decoder = m_ctx.common;
    m_bind = new Bindings(m_ctx, sheet(), this);
    m_titleEditor = new TitleEditor(m_ctx, this);
    m_decoder->TitlePartMerge = [this](int part, const std::uint8_t *codes) {
        m_titleEditor->TitlePartMerge(part, codes);
    };

    m_blc = find<RadioGroup>("BLC");
    m_peak = find<RadioGroup>("PEAK");
    m_alc = find<RadioGroup>("ALC");
    m_aes = find<RadioGroup>("AES");
    m_wbSelect = find<RadioGroup>("wb_select");
    m_preset = find<RadioGroup>("Preset");
    m_sync = find<RadioGroup>("Sync");
    m_initial = find<RadioGroup>("Initial");
    m_digitalZoom = find<RadioGroup>("DigitalZoom");
    m_pushSW = find<RadioGroup>("PushSW");
    m_awb = find<QPushButton>("AWB");
    m_presetSet = find<QPushButton>("PresetSet");
    m_markUp = find<QPushButton>("Mark_up");
    m_markDown = find<QPushButton>("Mark_down");
    m_markLeft = find<QPushButton>("Mark_left");
    m_markRight = find<QPushButton>("Mark_right");
    m_getZoomCurrent = find<QPushButton>("GetZoomCurrent");
    m_onePushAF = find<QPushButton>("OnePushAF");
    m_posLoad = find<QPushButton>("PosLoad");
    m_awbBar = find<TrackBar>("AWBBar");
    m_atwBar = find<TrackBar>("ATWBar");
    m_blcSensBar = find<TrackBar>("BLCSensBar");
    m_phaseBar = find<TrackBar>("PhaseBar");
    m_peakOnBar = find<TrackBar>("PeakOnBar");
    m_alcAutoBar = find<TrackBar>("ALCAutoBar");
    m_alcFixBar = find<TrackBar>("ALCFixBar");
    m_aesAutoBar = find<TrackBar>("AESAutoBar");
    m_zoomStepBar = find<TrackBar>("ZoomStepBar");
    m_focusStepBar = find<TrackBar>("FocusStepBar");
    m_zoomSpeedBar = find<TrackBar>("ZoomSpeedBar");
    m_focusSpeedBar = find<TrackBar>("FocusSpeedBar");
    m_aesFixBox = find<QComboBox>("AESFixBox");
    m_phaseLevel = find<QLineEdit>("PhaseLevel");
    m_zoomStep = find<QLineEdit>("ZoomStep");
    m_focusStep = find<QLineEdit>("FocusStep");
    m_alarmNo = find<QLineEdit>("AlarmNo");
    m_positionNo = find<QLineEdit>("PositionNo");
    m_zoomSpin = find<SpinButton>("ZoomSpinButton");
    m_focusSpin = find<SpinButton>("FocusSpinButton");
    m_alarmSpin = find<SpinButton>("AlarmSpinButton");
    m_positionSpin = find<SpinButton>("PositionSpinButton");
    m_hRev = find<QCheckBox>("HRev");
    m_vRev = find<QCheckBox>("VRev");
    m_currentCheck = find<QCheckBox>("CurrentCheck");
    m_autoFocus = find<QCheckBox>("AutoFocus");

    // Radio groups and check boxes that send their value as the last byte.
    m_bind->check("HRev");
    m_bind->check("VRev");
    m_bind->radio("PosiNega");
    m_bind->radio("Freeze");
    m_bind->radio("Initial", true);
    m_bind->radio("Select");
    m_bind->radio("Priority");
    m_bind->radio("wb_select");
    m_bind->radio("Color");
    m_bind->radio("Sync", true);
    m_bind->radio("Gamma");
    m_bind->radio("Mark");
    m_bind->radio("PoOSD");
    m_bind->radio("PoOSDUD", {CLASS_WRITE, CODE_POSITION, 0x04});
    m_bind->radio("langu_sel");
    m_bind->check("AutoFocus");
    m_bind->radio("DigitalZoom", true);
    m_bind->radio("AFSleep");
    m_bind->radio("ZoomMag");
    m_bind->radio("ZOOMTR");
    m_bind->radio("PushSW");

    connectInterlocked("BLC", "PEAK");
    connectInterlocked("PEAK", "BLC");
    connectInterlocked("ALC", "AES");
    connectInterlocked("AES", "ALC");

    if (m_aesFixBox)
        connect(m_aesFixBox, &QComboBox::currentIndexChanged, this, [this](int item) {
            if (item < 0 || !m_ctx.Trans_chk())
                return;
            send(Bindings::settingCommand("AESFixBox", item));
        });

    if (m_preset)
        connect(m_preset, &RadioGroup::itemIndexChanged, this, &EasyPage::PresetClick);
    if (m_presetSet)
        connect(m_presetSet, &QPushButton::clicked, this, &EasyPage::PresetSetClick);
    if (m_awb)
        connect(m_awb, &QPushButton::clicked, this, &EasyPage::AWBClick);
    if (auto *revSet = find<QPushButton>("RevSet"))
        connect(revSet, &QPushButton::clicked, this, [this] {
            if (m_ctx.Trans_chk())
                send(settings::ActionCommand(QStringLiteral("RevSet")));
        });

    if (m_markUp)
        connect(m_markUp, &QPushButton::clicked, this, [this] { MarkMove(0, -1); });
    if (m_markDown)
        connect(m_markDown, &QPushButton::clicked, this, [this] { MarkMove(0, 1); });
    if (m_markLeft)
        connect(m_markLeft, &QPushButton::clicked, this, [this] { MarkMove(-1, 0); });
    if (m_markRight)
        connect(m_markRight, &QPushButton::clicked, this, [this] { MarkMove(1, 0); });

    // Track bars: each sends its position through its own throttle timer.
    m_bind->bar("Rgain", "RTimer");
    m_bind->bar("BGain", "BTimer");
    m_bind->bar("ATWBar", "ATWBarTimer", true);
    m_bind->bar("AWBBar", "AWBBarTimer", true);
    m_bind->bar("AGCBar", "AGCTimer");
    m_bind->bar("SENSBar", "SENSTimer");
    m_bind->bar("HGainBar", "HGainTimer");
    m_bind->bar("VGainBar", "VGainTimer");
    m_bind->bar("PeakOnBar", "PeakOnTimer");
    m_bind->bar("ALCAutoBar", "ALCAutoTimer");
    m_bind->bar("ALCFixBar", "ALCFixTimer");
    m_bind->bar("AESAutoBar", "AESAutoTimer");
    m_bind->bar("BLCSensBar", "BLCSensTimer");
    m_bind->bar("ZoomSpeedBar", "ZoomSpeedTimer");
    m_bind->bar("FocusSpeedBar", "FocusSpeedTimer");
    m_bind->editBar("PhaseBar", "PhaseTimer", m_phaseLevel);
    m_bind->editBar("ZoomStepBar", "ZoomStepTimer", m_zoomStep);
    m_bind->editBar("FocusStepBar", "FocusStepTimer", m_focusStep, true);

    // The BLC area boxes share one timer that sends all six area bytes.
    m_blcAreaTimer = new BarTimer(QStringLiteral("BLCAreaTimer"), BarInterval, this);
    m_blcAreaTimer->setTick([this] { BLCAreaTick(); });
    for (int n = 1; n <= 48; ++n) {
        auto *box = ctl<QCheckBox>(QStringLiteral("BLCCheck%1").arg(n, 2, 10, QLatin1Char('0')));
        m_blcArea[n - 1] = box;
        if (box)
            connect(box, &QCheckBox::toggled, this, [this] {
                if (m_ctx.seq.TransferStep == 0)
                    m_blcAreaTimer->arm();
            });
    }

    // Value edits act only on their full length. The lens edits also hold
    // the lens group in wait mode, so they are the page's own.
    m_bind->edit("PhaseLevel", EditValue::HexWord);
    m_bind->edit("AlarmNo", EditValue::Decimal);
    if (m_zoomStep)
        connect(m_zoomStep, &QLineEdit::textChanged, this, &EasyPage::ZoomStepChange);
    if (m_focusStep)
        connect(m_focusStep, &QLineEdit::textChanged, this, &EasyPage::FocusStepChange);

    if (m_zoomSpin) {
        connect(m_zoomSpin, &SpinButton::upClick, this, [this] { HexSpin(m_zoomStep, m_zoomStepBar, 1); });
        connect(m_zoomSpin, &SpinButton::downClick, this, [this] { HexSpin(m_zoomStep, m_zoomStepBar, -1); });
    }
    if (m_focusSpin) {
        connect(m_focusSpin, &SpinButton::upClick, this, [this] { HexSpin(m_focusStep, m_focusStepBar, 1); });
        connect(m_focusSpin, &SpinButton::downClick, this, [this] { HexSpin(m_focusStep, m_focusStepBar, -1); });
    }
    if (m_alarmSpin) {
        connect(m_alarmSpin, &SpinButton::upClick, this, [this] { DecimalSpin(m_alarmNo, 1, 0, 64); });
        connect(m_alarmSpin, &SpinButton::downClick, this, [this] { DecimalSpin(m_alarmNo, -1, 0, 64); });
    }
    if (m_positionSpin) {
        connect(m_positionSpin, &SpinButton::upClick, this, [this] { DecimalSpin(m_positionNo, 1, 1, 64); });
        connect(m_positionSpin, &SpinButton::downClick, this, [this] { DecimalSpin(m_positionNo, -1, 1, 64); });
    }

    if (m_onePushAF)
        connect(m_onePushAF, &QPushButton::clicked, this, &EasyPage::OnePushAFClick);
    if (m_getZoomCurrent)
        connect(m_getZoomCurrent, &QPushButton::clicked, this, &EasyPage::GetZoomCurrentClick);
    if (m_posLoad)
        connect(m_posLoad, &QPushButton::clicked, this, &EasyPage::PosLoadClick);
    if (auto *posSave = find<QPushButton>("PosSave"))
        connect(posSave, &QPushButton::clicked, this, &EasyPage::PosSaveClick);
}

bool EasyPage::WaitForArrival() const
{
    return m_currentCheck && m_currentCheck->isChecked();
}

BarTimer *EasyPage::barTimer(const QString &name) const
{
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
void EasyPage::connectInterlocked(const char *name, const char *partnerName)
{
    const std::vector<std::uint8_t> prefix = Bindings::settingWrite(name);
    auto *group = find<RadioGroup>(name);
    auto *partner = find<RadioGroup>(partnerName);
    if (!group || !partner)
        return;
    connect(group, &RadioGroup::itemIndexChanged, this,
            [this, group, partner, prefix](int item) {
                if (item < 0 || !m_ctx.Trans_chk())
                    return;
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
    if (!m_blcAreaTimer->isArmed() || !m_ctx.Trans_chk())
        return;
    m_blcAreaTimer->disarm();
    const auto area = m_decoder->BlcAreaEncode();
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
        send(Bindings::settingCommand("Preset", item));
    PresetSendFlag = 1;
}

void EasyPage::PresetSetClick()
{
    if (!m_ctx.Trans_chk())
        return;
    send(settings::ActionCommand(QStringLiteral("PresetSet")));
    PresetSendFlag = 0;
    if (m_preset)
        m_preset->setItemIndex(0);
    setOwnEnabled(m_presetSet, false);
}

void EasyPage::AWBClick()
{
    if (!m_ctx.Trans_chk())
        return;
    setOwnEnabled(m_awb, false);
    setOwnEnabled(m_wbSelect, false);
    setOwnEnabled(m_awbBar, false);
    send(settings::ActionCommand(QStringLiteral("AWB")));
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
    return value < 0 ? 0xFFFF : std::uint16_t(value & 0xFFFF);
}

std::optional<int> EasyPage::DecimalValue(const QLineEdit *edit) const
{
    bool ok = false;
    const QString text = edit->text();
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        m_ctx.dialogs.error(NotAnInteger(text));
        return std::nullopt;
    }
    return value;
}

void EasyPage::ZoomStepChange()
{
    if (m_zoomStep->text().size() != m_zoomStep->maxLength() || !ownEnabled(m_zoomStep))
        return;
    if (!m_ctx.Trans_chk())
        return;
    if (WaitForArrival())
        DisableZoomSet();
    const std::uint16_t v = HexEditValue(m_zoomStep);
    send(Bindings::settingCommand("ZoomStep", v));
}

void EasyPage::FocusStepChange()
{
    if (m_focusStep->text().size() != m_focusStep->maxLength() || !ownEnabled(m_focusStep)
        || !ownEnabled(m_focusStepBar))
        return;
    if (!m_ctx.Trans_chk())
        return;
    if (WaitForArrival())
        DisableFocusSet();
    const std::uint16_t v = HexEditValue(m_focusStep);
    send(Bindings::settingCommand("FocusStep", v));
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
    const int next = step < 0 ? std::max(*value - 1, lowest) : std::min(*value + 1, highest);
    edit->setText(QString::asprintf("%02d", next));
}

void EasyPage::OnePushAFClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (WaitForArrival())
        DisableFocusSet();
    send(settings::ActionCommand(QStringLiteral("OnePushAF")));
}

void EasyPage::GetZoomCurrentClick()
{
    if (!m_ctx.Trans_chk())
        return;
    setOwnEnabled(m_getZoomCurrent, false);
    if (WaitForArrival())
        DisableReadSet();
    send({CLASS_READ, CODE_LENS, 0x00});
}

void EasyPage::PosLoadClick()
{
    if (!m_positionNo || m_positionNo->text().size() != 2 || !m_ctx.Trans_chk())
        return;
    // Convert before anything is disabled: a bad number must not leave the group held.
    const auto number = DecimalValue(m_positionNo);
    if (!number)
        return;
    if (WaitForArrival()) {
        setOwnEnabled(m_posLoad, false);
        DisableZoomSet();
    }
    send(settings::ActionCommand(QStringLiteral("PosLoad"), *number));
}

void EasyPage::PosSaveClick()
{
    if (!m_positionNo || m_positionNo->text().size() != 2 || !m_ctx.Trans_chk())
        return;
    const auto number = DecimalValue(m_positionNo);
    if (!number)
        return;
    send(settings::ActionCommand(QStringLiteral("PosSave"), *number));
}

// ---- wait mode ---------------------------------------------------------------

void EasyPage::DisableAll(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        setOwnEnabled(w, false);
}

void EasyPage::DisableReadSet()
{
    DisableAll({m_zoomStep, m_zoomSpin, m_zoomStepBar, m_focusStep, m_focusSpin, m_focusStepBar,
                m_zoomSpeedBar, m_focusSpeedBar, m_digitalZoom, m_pushSW, m_alarmNo, m_alarmSpin,
                m_currentCheck});
}

void EasyPage::DisableFocusSet()
{
    DisableAll({m_focusStep, m_focusSpin, m_focusStepBar, m_zoomSpeedBar, m_focusSpeedBar,
                m_digitalZoom, m_pushSW, m_alarmNo, m_alarmSpin, m_currentCheck, m_autoFocus,
                m_onePushAF});
}

void EasyPage::DisableZoomSet()
{
    DisableFocusSet();
    DisableAll({m_zoomStep, m_zoomSpin, m_zoomStepBar, m_getZoomCurrent});
}

// ---- the page decoder ----------------------------------------------------------

void EasyPage::Trans_end_easy()
{
    if (!ReplyAccepted(m_ctx))
        return;
    const FrameStore &f = m_ctx.frames();
    const int code = f.rep(2);
    const int sub = f.rep(3);
    const int b4 = f.rep(4);

    switch (code) {
    case CODE_TITLE:
        if (sub == 1)
            m_titleEditor->TitleEcho();
        break;
    case CODE_BLC:
        if (sub == 0 && m_blc) {
            const bool on = m_blc->itemIndex() == 1;
            m_decoder->BlcAreaEnable(on);
            setOwnEnabled(m_blcSensBar, on);
            if (!ownEnabled(m_blc))
                m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x00, 0x00});
        }
        break;
    case CODE_PICTURE:
        if (sub == 3) {
            if (b4 == 0 || b4 == 1) {
                setOwnEnabled(m_hRev, b4 == 0);
                setOwnEnabled(m_vRev, b4 == 0);
            }
            m_decoder->LensControlsEnable();
        }
        break;
    case CODE_WHITE_BALANCE:
        if (sub == 0 && (b4 == 0 || b4 == 1)) {
            setOwnEnabled(m_awb, b4 == 1);
            setOwnEnabled(m_atwBar, b4 == 0);
            setOwnEnabled(m_awbBar, b4 == 1);
        } else if (sub == 4) {
            // One-push white balance: ask until the camera reports it finished.
            if (m_wbSelect && m_wbSelect->itemIndex() == 1 && m_awb && !ownEnabled(m_awb))
                m_ctx.followUp({CLASS_READ, CODE_WHITE_BALANCE, 0x04});
        }
        break;
    case CODE_SYNC:
        if (sub == 0) {
            if (m_sync && !ownEnabled(m_sync))
                m_ctx.followUp({CLASS_READ, CODE_SYNC, 0x00});
        } else if (sub == 1) {
            const int v = f.repSignedWord(4);
            if (m_phaseLevel)
                m_phaseLevel->setText(HexWordText(unsigned(v) & 0xFFFF));
            if (m_phaseBar)
                m_phaseBar->setValue(v);
        }
        break;
    case CODE_PRESET:
        if (b4 == 0 || b4 == 1)
            setOwnEnabled(m_presetSet, b4 == 1);
        break;
    case CODE_LENS:
        if (f.cmd(1) == CLASS_WRITE) {
            LensValues values;
            values.target = f.repWord(4);
            values.current = f.repWord(6);
            values.focusMax = f.repWord(8);
            values.focusMin = f.repWord(10);
            values.value = b4;
            m_decoder->LensStatusApply(sub, values, true);
        }
        break;
    case CODE_LEVEL:
        if (sub == 0 && m_peak) {
            setOwnEnabled(m_peakOnBar, m_peak->itemIndex() != 0);
            if (!ownEnabled(m_peak))
                m_ctx.followUp({CLASS_READ, CODE_BLC, 0x00});
        } else if (sub == 1 && m_alc) {
            const int item = m_alc->itemIndex();
            if (item == 0 || item == 1) {
                setOwnEnabled(m_alcAutoBar, item == 0);
                setOwnEnabled(m_alcFixBar, item == 1);
            }
            if (!ownEnabled(m_alc))
                m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x02, 0x00});
        } else if (sub == 2 && m_aes) {
            const int item = m_aes->itemIndex();
            if (item == 0 || item == 1) {
                setOwnEnabled(m_aesAutoBar, item == 0);
                setOwnEnabled(m_aesFixBox, item == 1);
            }
            if (!ownEnabled(m_aes))
                m_ctx.followUp({CLASS_READ, CODE_LEVEL, 0x01, 0x00});
        }
        break;
    case CODE_INITIAL:
        m_decoder->LensControlsEnable();
        setOwnEnabled(m_initial, true);
        break;
    case CODE_POSITION:
        if (sub == 2) {
            setOwnEnabled(m_alarmNo, b4 != 1);
            setOwnEnabled(m_alarmSpin, b4 != 1);
        }
        break;
    case CODE_MARK:
        if (sub == 0 && (b4 == 0 || b4 == 1)) {
            for (QWidget *w : {static_cast<QWidget *>(m_markUp), static_cast<QWidget *>(m_markDown),
                               static_cast<QWidget *>(m_markLeft), static_cast<QWidget *>(m_markRight)})
                setOwnEnabled(w, b4 == 1);
        } else if (sub == 1) {
            m_ctx.shared.MarkX = std::uint16_t(f.repWord(4));
            m_ctx.shared.MarkY = std::uint16_t(f.repWord(6));
        }
        break;
    default:
        break;
    }
}

} // namespace h7q8
