/*
 * StatusDecoder is the common reply decoder that every good reply passes through before the page
 * decoder runs. Trans_end_common drops refused replies and uses the last command's class to choose
 * between write echoes (only the mask echo is handled) and reads. readReply first tries the
 * settings table's read-back rows, then dispatches on the reply's code byte to routines that fill
 * controls looked up by name through the context's index. Register values, sensor extents and the
 * mark position go into SharedState for other code. Pages call its shared routines, such as
 * LensStatusReply and LensControlsEnable, and lens statuses chain follow-up reads through the
 * link, which are dropped when the link is busy.
 */
#include "statusdecoder.h"

#include "../link/protocol.h"
#include "../settings/settings.h"
#include "../ui/controls.h"
#include "pagekit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace h7q8 {

namespace {

// Zero-padded to two digits: 7 gives "07", while 123 stays "123".
QString Decimal2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The value is masked to 16 bits first, so -1 is shown as the text of 0xFFFF.
QString Word4(int value)
{
    return HexWordText(unsigned(value) & 0xFFFFu);
}

// The controls a lens status enables or disables as one group.
const char *const LENS_GROUP[] = {"ZoomSpeedBar", "FocusSpeedBar", "DigitalZoom", "PushSW",
                                  "CurrentCheck", "ZoomStep",      "ZoomSpinButton",
                                  "ZoomStepBar",  "GetZoomCurrent", "AutoFocus",
                                  "PositionNo",   "PositionSpinButton", "PosLoad", "PosSave"};
const char *const ALARM_GROUP[] = {"AlarmNo", "AlarmSpinButton"};
const char *const FOCUS_GROUP[] = {"FocusStep", "FocusSpinButton", "FocusStepBar", "OnePushAF"};
const char *const MARK_BUTTONS[] = {"Mark_up", "Mark_down", "Mark_left", "Mark_right"};
const char *const WB_CONTROLS[] = {"wb_select", "AWB", "ATWBar", "AWBBar", "WB"};

} // namespace

StatusDecoder::StatusDecoder(PageContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx)
{
    // The grid names only need building once because they never change; blcArea() looks them up on
    // every use.
    setObjectName(QStringLiteral("StatusDecoder"));
    // Named once here: the grid is read on status replies of every load.
    for (int n = 1; n <= 48; ++n)
        m_blcNames.append(kit::cellName(QStringLiteral("BLCCheck"), n));
    // A plain-report row whose read is three bytes with the status-block code is filed under its
    // block number (read[2]), which must fit m_blockRows. Read-back rows keep table order, and
    // plainReadBack takes the first one that matches.
    for (const settings::Setting &s : settings::Table()) {
        const settings::Bytes &read = s.report.read;
        if (s.plainReport && read.size() == 3 && read[1] == CODE_STATUS_BLOCK && read[2] < m_blockRows.size())
            m_blockRows[read[2]].push_back(&s);
        if (s.plainReadBack)
            m_readBackRows.push_back(&s);
    }
}

// ---- control access -------------------------------------------------------

void StatusDecoder::setRadio(const char *name, int index)
{
    // An index past the last item selects the last item (RadioGroup's rule).
    if (auto *group = m_ctx.ctl<RadioGroup>(QString::fromLatin1(name)))
        group->setItemIndex(index);
}

void StatusDecoder::setBar(const char *name, int position)
{
    // QSlider holds a position outside its range at the nearer end.
    if (auto *bar = m_ctx.ctl<QSlider>(QString::fromLatin1(name)))
        bar->setValue(position);
}

void StatusDecoder::setCombo(const char *name, int index)
{
    // A value past the list leaves the box without selection.
    if (auto *box = m_ctx.ctl<QComboBox>(QString::fromLatin1(name)))
        box->setCurrentIndex(index < box->count() ? index : -1);
}

void StatusDecoder::setText(const char *name, const QString &text)
{
    if (auto *edit = m_ctx.ctl<QLineEdit>(QString::fromLatin1(name)))
        edit->setText(text);
}

void StatusDecoder::setNumber2(const char *name, int value)
{
    setWholeNumber(name, Decimal2(value));
}

void StatusDecoder::setWholeNumber(const char *name, const QString &text)
{
    // A missing edit is skipped, so nothing changes.
    auto *edit = m_ctx.ctl<QLineEdit>(QString::fromLatin1(name));
    if (!edit)
        return;
    // The edits hold two digits. A number of three is shown whole rather than
    // cut to a different number that would later be sent back.
    edit->setMaxLength(std::max(NUMBER_EDIT_LENGTH, int(text.size())));
    edit->setText(text);
}

void StatusDecoder::setChecked(const char *name, bool checked)
{
    if (auto *box = m_ctx.ctl<QAbstractButton>(QString::fromLatin1(name)))
        box->setChecked(checked);
}

void StatusDecoder::setEnabled(const char *name, bool on)
{
    if (auto *w = m_ctx.ctl<QWidget>(QString::fromLatin1(name)))
        w->setEnabled(on);
}

int StatusDecoder::radioIndex(const char *name) const
{
    auto *group = m_ctx.ctl<RadioGroup>(QString::fromLatin1(name));
    // A group that is not found gives -1, which matches none of the 0 and 1 tests the callers
    // make.
    return group ? group->itemIndex() : -1;
}

bool StatusDecoder::isChecked(const char *name) const
{
    auto *box = m_ctx.ctl<QAbstractButton>(QString::fromLatin1(name));
    return box && box->isChecked();
}

bool StatusDecoder::enabledOwn(const char *name) const
{
    // A page load disables the panels, not the controls: test the control's own flag.
    auto *w = m_ctx.ctl<QWidget>(QString::fromLatin1(name));
    return w && ownEnabled(w);
}

// ---- dispatch ----------------------------------------------------------------

void StatusDecoder::Trans_end_common()
{
    const FrameStore &f = m_ctx.frames();
    // Refused replies are dropped without a message.
    if (f.rep(1) != ACCEPTED)
        return;
    // The reply does not say what it answers; the last command's class does.
    const std::uint8_t cls = f.cmd(1);
    // Of the write echoes, only the mask echo is decoded here; the echoes of other writes are left
    // to the page decoder that runs afterwards.
    if (cls == CLASS_WRITE) {
        if (f.rep(2) == CODE_MASK)
            maskReply();
    } else if (cls == CLASS_READ) {
        readReply();
    }
}

void StatusDecoder::readReply()
{
    // A reply that matches a table row's write is shown from the table, and the code switch below
    // is skipped.
    if (plainReadBack())
        return;
    const FrameStore &f = m_ctx.frames();
    const int b3 = f.rep(3);
    const int b4 = f.rep(4);
    // Byte 2 is the code, byte 3 usually a sub-code, and byte 4 its value.
    switch (f.rep(2)) {
    case CODE_DSP:
    case CODE_DSP_NO_STORE: dspReply(); break;
    case CODE_EEPROM: eepromReply(); break;
    case CODE_TITLE: titleReply(); break;
    case CODE_BLC:
        // Only sub 0 carries the BLC mode; its report comes first, then the grid and sense bar are
        // enabled from the item actually shown.
        if (b3 == 0) {
            InterlockedReport(QStringLiteral("BLC"), b4);
            blcEnabling();
        }
        break;
    // The six grid bytes start at reply byte 3.
    case CODE_BLC_AREA: BlcAreaBits(&f.reply[3]); break;
    case CODE_PICTURE:
        // The lens group is enabled or disabled again because it depends on Freeze being at item
        // 0.
        if (b3 == 3) {
            freezeState(b4);
            LensControlsEnable();
        }
        break;
    case CODE_WHITE_BALANCE:
        if (b3 == 0)
            WhiteBalanceMode(b4);
        else if (b3 == 4)
            oneShotWhiteBalance(b4);
        break;
    case CODE_SYNC: syncReply(); break;
    case CODE_PRESET: presetState(b4); break;
    case CODE_SYNC_USE:
        // Sub 0 selects the shutter display and sub 1 the sync display; other subs are ignored.
        if (b3 == 0 || b3 == 1)
            setRadio(b3 == 0 ? "shut_disp_sel" : "sync_disp_sel", b4);
        break;
    case CODE_DELAY: delayReply(); break;
    case CODE_OFFSET: setText("pwm_ref", HexByteText(unsigned(b3))); break;
    case CODE_LENS: LensStatusReply(false); break;
    case CODE_LEVEL: levelReply(); break;
    case CODE_INITIAL:
        setRadio("Initial", b3);
        // Initial is set before the lens group is evaluated, because the group needs Initial at
        // item 1.
        LensControlsEnable();
        break;
    case CODE_POSITION: positionReply(); break;
    case CODE_BIAS: setText("BiasNum", HexByteText(unsigned(b3))); break;
    case CODE_MARK: markReply(); break;
    case CODE_MASK:
        // Subs 0..3 are masks 1..4; maskReply handles any other value.
        if (b3 <= 3)
            maskReply();
        break;
    case CODE_MOTION: call(MotionSet); break;
    case CODE_POWER_ON: call(PowerOnSet); break;
    case CODE_COMM: call(CommIDSet); break;
    case CODE_STATUS_BLOCK: statusBlock(b3); break;
    default: break;
    }
}

void StatusDecoder::call(const std::function<void()> &routine)
{
    // An empty routine, one that has not been set yet, is skipped.
    if (routine)
        routine();
}

void StatusDecoder::dspReply()
{
    const FrameStore &f = m_ctx.frames();
    const int reg = f.rep(3);
    const int value = f.repWord(4);
    // The address is one reply byte, so it always falls inside the 2048-entry image.
    m_ctx.shared.RegisterImage[std::size_t(reg)] = value;
    if (reg == 0x01) {
        resolution(value, false);
    } else if (reg == 0x2B) {
        // Register 0x2B holds the two chroma bars: the high byte goes to B-Y and the low byte to
        // R-Y.
        setBar("CromaBY", f.rep(4));
        setBar("CromaRY", f.rep(5));
    } else if (reg == 0x40) {
        videoStandard(value);
    }
}

void StatusDecoder::eepromReply()
{
    // An EEPROM word the white balance depends on locks its controls.
    const FrameStore &f = m_ctx.frames();
    // The address word is at byte 3 and the value word at byte 5. The controls are only disabled
    // here; nothing in this file enables all five again.
    if (f.repWord(3) == 0x0151 && f.repWord(5) >= 256)
        for (const char *name : WB_CONTROLS)
            setEnabled(name, false);
}

void StatusDecoder::titleReply()
{
    const FrameStore &f = m_ctx.frames();
    if (f.rep(3) == 1) {
        // Sub 1 passes the part number (byte 4) and the data from byte 5 on; sub 3 selects the
        // title position.
        if (TitlePartMerge)
            TitlePartMerge(f.rep(4), &f.reply[5]);
    } else if (f.rep(3) == 3) {
        setCombo("Ctitlepos", f.rep(4));
    }
}

void StatusDecoder::syncReply()
{
    const FrameStore &f = m_ctx.frames();
    if (f.rep(3) == 0) {
        setRadio("Sync", f.rep(4));
        // The signed maximum is at byte 5 and the minimum at byte 7; the range is set before
        // syncState moves the bar's partners.
        phaseRange(f.repSignedWord(5), f.repSignedWord(7));
        syncState(f.rep(4));
    } else if (f.rep(3) == 1) {
        phaseLevel(f.repSignedWord(4));
    }
}

void StatusDecoder::delayReply()
{
    const QString digits = Word4(m_ctx.frames().repWord(3));
    const char *const edits[] = {"rg_width", "shd_delay", "shp_delay", "rg_delay"};
    // Each of the first four characters of the word's text goes to one edit, so text "1234" puts
    // "1" in rg_width and "4" in rg_delay.
    for (int i = 0; i < 4; ++i)
        setText(edits[i], digits.mid(i, 1));
}

void StatusDecoder::levelReply()
{
    // The levels are the table's plain rows; the modes settle their partners.
    const FrameStore &f = m_ctx.frames();
    // Only byte 4 equal to 0 is decoded; the value is byte 5 and byte 3 picks PEAK, ALC or AES.
    if (f.rep(4) != 0)
        return;
    const int value = f.rep(5);
    switch (f.rep(3)) {
    case 0:
        InterlockedReport(QStringLiteral("PEAK"), value);
        peakEnabling();
        break;
    case 1:
        InterlockedReport(QStringLiteral("ALC"), value);
        alcEnabling();
        break;
    case 2:
        InterlockedReport(QStringLiteral("AES"), value);
        aesEnabling();
        break;
    default:
        break;
    }
}

void StatusDecoder::positionReply()
{
    const FrameStore &f = m_ctx.frames();
    const int b3 = f.rep(3);
    if (b3 == 0) {
        // Sub 0 shows the preset number in both the position edit and the mask position edit.
        setNumber2("PositionNo", f.rep(4));
        setNumber2("MASK_POS", f.rep(4));
    } else if (b3 == 1) {
        // A preset load in wait mode polls the lens whatever the link state says.
        if (!enabledOwn("PosLoad") && m_ctx.ctl<QWidget>(QStringLiteral("PosLoad")))
            m_ctx.send({CLASS_READ, CODE_LENS, 0x00});
        // The Easy2 load takes over from step 1.
        if (m_ctx.pageOnShow() == PageEasy2)
            m_ctx.seq.continueLoadAs(PageEasy2, 1);
    } else if (b3 == 2) {
        // Sub 2 is the push switch; it also sets the alarm controls.
        pushSwitchState(f.rep(4));
    }
}

void StatusDecoder::markReply()
{
    const FrameStore &f = m_ctx.frames();
    if (f.rep(3) == 0) {
        markState(f.rep(4));
    } else if (f.rep(3) == 1) {
        // X is the word at byte 4 and Y the word at byte 6; only SharedState keeps them.
        m_ctx.shared.MarkX = std::uint16_t(f.repWord(4));
        m_ctx.shared.MarkY = std::uint16_t(f.repWord(6));
    }
}

void StatusDecoder::maskReply()
{
    const FrameStore &f = m_ctx.frames();
    const int n = f.rep(3);
    // Item 4 is the motion setting, not a mask.
    if (n == 4) {
        if (MotionSet)
            MotionSet();
        return;
    }
    if (n > 3)
        return;
    // For n 2 the names are "MASK_Mode3", "MASK3_Con", "MASK_HS3" and so on.
    const QByteArray mask = QByteArray::number(n + 1);
    auto name = [&](const char *head, const char *tail) {
        return QByteArray(head) + mask + QByteArray(tail);
    };
    setRadio(name("MASK_Mode", "").constData(), f.rep(6));
    setRadio(name("MASK", "_Con").constData(), f.rep(7));
    const char *const edits[] = {"MASK_HS", "MASK_HE", "MASK_VS", "MASK_VE"};
    for (int i = 0; i < 4; ++i)
        setWholeNumber(name(edits[i], "").constData(), QString::number(f.rep(8 + i)));
}

void StatusDecoder::statusBlock(int block)
{
    const FrameStore &f = m_ctx.frames();
    switch (block) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Blocks 0..3 are title parts whose data starts at byte 4.
        if (TitlePartMerge)
            TitlePartMerge(block, &f.reply[4]);
        break;
    case 4:
        // Block 4 carries the grid in bytes 4..9 and the white balance mode in byte 10.
        BlcAreaBits(&f.reply[4]);
        WhiteBalanceMode(f.rep(10));
        break;
    case 5: syncBlock(); break;
    case 6: levelBlock(); break;
    case 7: zoomBlock(); break;
    case 8: lensModesBlock(); break;
    case 9:
        markState(f.rep(4));
        m_ctx.shared.MarkX = std::uint16_t(f.repWord(5));
        // Block 9 puts the mark state at byte 4 and shifts the position one byte later than the
        // mark reply does (X at 5, Y at 7).
        m_ctx.shared.MarkY = std::uint16_t(f.repWord(7));
        break;
    case 10: focusBlock(); break;
    case 11: registersBlock(); break;
    default: // blocks above 11 carry nothing this tool reads
        return;
    }
    // The table rows are applied after the block's own routines, so a control set by both ends
    // with the table row's value. Blocks above 11 return before this point and skip their rows
    // too.
    plainBlockRows(block);
}

void StatusDecoder::syncBlock()
{
    const FrameStore &f = m_ctx.frames();
    // Byte positions in block 5: state 4, maximum 5, minimum 7, level 9 and freeze 14.
    syncState(f.rep(4));
    phaseRange(f.repSignedWord(5), f.repSignedWord(7));
    phaseLevel(f.repSignedWord(9));
    freezeState(f.rep(14));
}

void StatusDecoder::levelBlock()
{
    const FrameStore &f = m_ctx.frames();
    // Block 6 carries PEAK at byte 4, ALC at byte 6 and AES at byte 9; each report is followed by
    // its own enabling.
    InterlockedReport(QStringLiteral("PEAK"), f.rep(4));
    peakEnabling();
    InterlockedReport(QStringLiteral("ALC"), f.rep(6));
    alcEnabling();
    InterlockedReport(QStringLiteral("AES"), f.rep(9));
    aesEnabling();
}

void StatusDecoder::zoomBlock()
{
    const FrameStore &f = m_ctx.frames();
    LensValues zoom;
    zoom.target = f.repWord(4);
    zoom.current = f.repWord(6);
    zoom.focusMax = f.repWord(8);
    zoom.focusMin = f.repWord(10);
    // Kind 0 is the zoom status. afterWrite is false, so it is shown as a read.
    LensStatusApply(0, zoom, false);
}

void StatusDecoder::lensModesBlock()
{
    const FrameStore &f = m_ctx.frames();
    LensValues v;
    // Block 8 carries the autofocus mode, zoom speed and focus speed in bytes 4..6, applied as
    // kinds 2, 5 and 7. As reads, the speed bars are set.
    v.value = f.rep(4);
    LensStatusApply(2, v, false);
    v.value = f.rep(5);
    LensStatusApply(5, v, false);
    v.value = f.rep(6);
    LensStatusApply(7, v, false);
    setNumber2("PositionNo", f.rep(7));
    presetState(f.rep(8));
    pushSwitchState(f.rep(9));
    // The action's caption comes from byte 13: 0 offers turning one-push AF on, anything else
    // offers turning it off.
    if (auto *onePush = m_ctx.ctl<QAction>(QStringLiteral("OnePush1")))
        onePush->setText(f.rep(13) == 0 ? QStringLiteral("OnePushAF-On")
                                        : QStringLiteral("OnePushAF-Off"));
}

void StatusDecoder::focusBlock()
{
    const FrameStore &f = m_ctx.frames();
    LensValues v;
    // Byte 7 is the digital zoom selection (kind 6, shown as a read). The focus target and current
    // words follow at bytes 8 and 10.
    v.value = f.rep(7);
    LensStatusApply(6, v, false);
    LensValues focus;
    focus.target = f.repWord(8);
    focus.current = f.repWord(10);
    LensStatusApply(1, focus, false);
}

void StatusDecoder::registersBlock()
{
    const FrameStore &f = m_ctx.frames();
    const int reg1 = f.repWord(4);
    m_ctx.shared.RegisterImage[0x01] = reg1;
    // true selects the block extents, 800 or 544, not the 767 or 511 of a DSP read.
    resolution(reg1, true);
    const int reg40 = f.repWord(6);
    m_ctx.shared.RegisterImage[0x40] = reg40;
    videoStandard(reg40);
    InterlockedReport(QStringLiteral("BLC"), f.rep(10));
    blcEnabling();
    oneShotWhiteBalance(f.rep(11));
    setRadio("Initial", f.rep(12));
    LensControlsEnable();
}

void StatusDecoder::plainBlockRows(int block)
{
    const FrameStore &f = m_ctx.frames();
    for (const settings::Setting *s : m_blockRows[std::size_t(block)])
        showPlain(*s, settings::ReplyNumber(s->report, f.reply.data()));
}

bool StatusDecoder::plainReadBack()
{
    const FrameStore &f = m_ctx.frames();
    for (const settings::Setting *s : m_readBackRows) {
        // Reply bytes 2.. repeat the code and the arguments of the setting's write.
        const settings::Bytes &prefix = s->write;
        bool answers = true;
        // Index 0 of the write, the class, is skipped. For a three-byte write, reply bytes 2 and 3
        // must equal write[1] and write[2], and the value is then reply byte 4.
        for (std::size_t k = 1; k < prefix.size() && answers; ++k)
            answers = f.rep(int(k) + 1) == prefix[k];
        if (!answers)
            continue;
        showPlain(*s, f.rep(int(prefix.size()) + 1));
        return true;
    }
    return false;
}

void StatusDecoder::showPlain(const settings::Setting &s, int value)
{
    const QByteArray name = s.control.toLatin1();
    switch (s.widget) {
    case settings::Widget::Radio: setRadio(name.constData(), value); break;
    case settings::Widget::Bar: setBar(name.constData(), value); break;
    case settings::Widget::Combo: setCombo(name.constData(), value); break;
    case settings::Widget::Check: setChecked(name.constData(), value != 0); break;
    case settings::Widget::DecimalEdit: setNumber2(name.constData(), value); break;
    // Other widget kinds are not shown by this path.
    default: break;
    }
}

// ---- pieces -------------------------------------------------------------------

void StatusDecoder::resolution(int value, bool blockExtents)
{
    // Bit 0x4000 of register 1 chooses high resolution. A DSP read of 0x4000 sets the horizontal
    // extent to 767, and the same value in block 11 sets 800.
    const bool hi = (value & 0x4000) != 0;
    if (auto *label = m_ctx.ctl<QLabel>(QStringLiteral("Resolution")))
        label->setText(hi ? QStringLiteral("Hi-Resolution") : QStringLiteral("Lo-Resolution"));
    // Status block 11 reports the extents the defect cursor uses on the full picture.
    if (blockExtents)
        m_ctx.shared.SensorExtentH = hi ? 800 : 544;
    else
        m_ctx.shared.SensorExtentH = hi ? 767 : 511;
}

void StatusDecoder::videoStandard(int value)
{
    // Bit 0 means PAL and sets the vertical extent to 312; otherwise it is NTSC with 256.
    const bool pal = (value & 0x0001) != 0;
    if (auto *label = m_ctx.ctl<QLabel>(QStringLiteral("TV")))
        label->setText(pal ? QStringLiteral("PAL") : QStringLiteral("NTSC"));
    m_ctx.shared.SensorExtentV = pal ? 312 : 256;
    auto *box = m_ctx.ctl<QComboBox>(QStringLiteral("AESFixBox"));
    if (!box || box->count() < 2)
        return;
    // Only the caption of item 1 changes: the selection stays on the same item
    // and nothing is sent (removing the shown item would otherwise move the
    // selection and send another shutter speed).
    const QString caption = pal ? QStringLiteral("1/120") : QStringLiteral("1/100");
    if (box->count() == 8 && box->itemText(1) == caption)
        return; // as it would stand after the change; every load reports the standard
    const int shown = box->currentIndex();
    // Signals are blocked so that removing the shown item, and restoring the index afterwards,
    // sends nothing.
    const QSignalBlocker quiet(box);
    box->removeItem(1);
    if (box->count() == 7)
        box->insertItem(1, caption);
    // The item shown before is restored, or no selection if that index no longer exists.
    box->setCurrentIndex(shown < box->count() ? shown : -1);
}

void StatusDecoder::phaseRange(int maximum, int minimum)
{
    auto *bar = m_ctx.ctl<QSlider>(QStringLiteral("PhaseBar"));
    if (!bar)
        return;
    // The maximum is set before the minimum. For 100 and -100 the ticks fall every 20 and the page
    // step is 4.
    bar->setMaximum(maximum);
    bar->setMinimum(minimum);
    bar->setTickInterval((maximum - minimum) / 10);
    bar->setPageStep((maximum - minimum) / 50);
}

void StatusDecoder::phaseLevel(int value)
{
    // A negative level is masked to 16 bits in the text, while the bar gets the signed value.
    setText("PhaseLevel", Word4(value));
    setBar("PhaseBar", value);
}

// Sync's item, then its level controls and Sync itself enabled (the reply to
// Sync's own write-and-read-back ends here).
void StatusDecoder::syncState(int value)
{
    setRadio("Sync", value);
    // The level controls are usable only when Sync is not at item 0.
    setEnabled("PhaseLevel", value != 0);
    setEnabled("PhaseBar", value != 0);
    setEnabled("Sync", true);
}

void StatusDecoder::freezeState(int value)
{
    setRadio("Freeze", value);
    // Only values 0 and 1 change the reversal controls: freeze off enables them and freeze on
    // disables them.
    if (value == 0 || value == 1) {
        setEnabled("HRev", value == 0);
        setEnabled("VRev", value == 0);
    }
}

void StatusDecoder::presetState(int value)
{
    setRadio("Preset", value);
    // PresetSet is usable only while Preset is at item 1; other values leave it as it is.
    if (value == 0 || value == 1)
        setEnabled("PresetSet", value == 1);
}

void StatusDecoder::pushSwitchState(int value)
{
    setRadio("PushSW", value);
    // The alarm controls are disabled only for push switch value 1; any other value enables them.
    for (const char *name : ALARM_GROUP)
        setEnabled(name, value != 1);
}

void StatusDecoder::markState(int value)
{
    setRadio("Mark", value);
    // The mark arrows work only with Mark at item 1; values other than 0 and 1 leave them as they
    // are.
    if (value == 0 || value == 1)
        for (const char *name : MARK_BUTTONS)
            setEnabled(name, value == 1);
}

void StatusDecoder::oneShotWhiteBalance(int value)
{
    // Only a report of 0 while wb_select shows item 1 releases the white balance controls and puts
    // AWBBar at 4.
    if (value != 0 || radioIndex("wb_select") != 1)
        return;
    setEnabled("wb_select", true);
    setEnabled("AWB", true);
    setEnabled("AWBBar", true);
    setBar("AWBBar", 4);
}

void StatusDecoder::blcEnabling()
{
    const int shown = radioIndex("BLC");
    // Items other than 0 and 1, including a missing group (-1), leave the grid and the bar alone.
    if (shown != 0 && shown != 1)
        return;
    BlcAreaEnable(shown == 1);
    setEnabled("BLCSensBar", shown == 1);
}

void StatusDecoder::peakEnabling()
{
    const int shown = radioIndex("PEAK");
    // The peak bar follows item 1; other items leave it alone.
    if (shown == 0 || shown == 1)
        setEnabled("PeakOnBar", shown == 1);
}

void StatusDecoder::alcEnabling()
{
    const int shown = radioIndex("ALC");
    // Auto (item 0) and fixed (item 1) bars are exclusive: exactly one of them is enabled.
    if (shown != 0 && shown != 1)
        return;
    setEnabled("ALCAutoBar", shown == 0);
    setEnabled("ALCFixBar", shown == 1);
}

void StatusDecoder::aesEnabling()
{
    const int shown = radioIndex("AES");
    // Item 0 enables the auto bar and item 1 the fixed shutter box; they are never enabled
    // together here.
    if (shown != 0 && shown != 1)
        return;
    setEnabled("AESAutoBar", shown == 0);
    setEnabled("AESFixBox", shown == 1);
}

// ---- shared routines --------------------------------------------------------------

void StatusDecoder::InterlockedReport(const QString &group, int value)
{
    // Each group names its partner: BLC with PEAK, and ALC with AES.
    static const QHash<QString, QString> partners{{QStringLiteral("BLC"), QStringLiteral("PEAK")},
                                                  {QStringLiteral("PEAK"), QStringLiteral("BLC")},
                                                  {QStringLiteral("ALC"), QStringLiteral("AES")},
                                                  {QStringLiteral("AES"), QStringLiteral("ALC")}};
    auto *x = m_ctx.ctl<RadioGroup>(group);
    if (!x || x->count() == 0)
        return;
    // A value past the last item means the last item, as setting it would show;
    // comparing the raw value would leave the partner disabled for good.
    const int item = std::min(value, x->count() - 1);
    // The partner is enabled here only when the item is already shown, because no click handler
    // will run in that case. For a group of 3 items, a report of 5 is compared as item 2.
    if (x->itemIndex() == item) {
        if (auto *partner = m_ctx.ctl<QWidget>(partners.value(group)))
            partner->setEnabled(true);
        return;
    }
    // The group's own click handler runs and settles the partner.
    x->setItemIndex(item);
}

void StatusDecoder::WhiteBalanceMode(int value)
{
    // Mode 0 checks wb_sel, disables AWB and AWBBar and enables ATWBar. Any other mode enables AWB
    // and disables ATWBar, leaving AWBBar as it was.
    setChecked("wb_sel", value == 0);
    setRadio("wb_select", value);
    if (value == 0) {
        setEnabled("AWB", false);
        setEnabled("ATWBar", true);
        setEnabled("AWBBar", false);
    } else {
        setEnabled("AWB", true);
        setEnabled("ATWBar", false);
    }
}

QList<QCheckBox *> StatusDecoder::blcArea() const
{
    // Through the window's control index, as every other name the decoder reads.
    QList<QCheckBox *> boxes;
    // The list always has 48 entries; a box that is not found stays as a null entry that the
    // callers skip.
    boxes.reserve(m_blcNames.size());
    for (const QString &name : m_blcNames)
        boxes.append(m_ctx.ctl<QCheckBox>(name));
    return boxes;
}

void StatusDecoder::BlcAreaBits(const std::uint8_t *sixBytes)
{
    kit::decodeCheckGrid(blcArea(), sixBytes);
}

std::array<std::uint8_t, 6> StatusDecoder::BlcAreaEncode() const
{
    return kit::encodeCheckGrid(blcArea());
}

void StatusDecoder::BlcAreaEnable(bool on)
{
    for (QCheckBox *box : blcArea())
        if (box)
            box->setEnabled(on);
}

void StatusDecoder::LensControlsEnable()
{
    // The lens controls are usable only with Initial at item 1 and Freeze at item 0. Otherwise all
    // three groups are disabled.
    const bool on = radioIndex("Initial") == 1 && radioIndex("Freeze") == 0;
    if (!on) {
        for (const char *name : LENS_GROUP)
            setEnabled(name, false);
        for (const char *name : ALARM_GROUP)
            setEnabled(name, false);
        for (const char *name : FOCUS_GROUP)
            setEnabled(name, false);
        return;
    }
    for (const char *name : LENS_GROUP)
        setEnabled(name, true);
    // When enabled, the alarm controls also need PushSW at item 0, and the focus controls need
    // AutoFocus unchecked.
    if (radioIndex("PushSW") == 0)
        for (const char *name : ALARM_GROUP)
            setEnabled(name, true);
    if (!isChecked("AutoFocus"))
        for (const char *name : FOCUS_GROUP)
            setEnabled(name, true);
}

LensValues StatusDecoder::LensReplyValues() const
{
    const FrameStore &f = m_ctx.frames();
    LensValues v;
    v.target = f.repWord(4);
    v.current = f.repWord(6);
    v.focusMax = f.repWord(8);
    v.focusMin = f.repWord(10);
    // value and target both start at byte 4; each kind reads only the one it needs.
    v.value = f.rep(4);
    return v;
}

void StatusDecoder::LensStatusReply(bool afterWrite)
{
    // Byte 3 of the reply selects the kind.
    LensStatusApply(m_ctx.frames().rep(3), LensReplyValues(), afterWrite);
}

void StatusDecoder::focusStepRange(int maximum, int minimum)
{
    auto *bar = m_ctx.ctl<QSlider>(QStringLiteral("FocusStepBar"));
    if (!bar)
        return;
    bar->setMaximum(maximum);
    bar->setMinimum(minimum);
    bar->setMaximum(maximum);
    const int d = maximum - minimum;
    // The step grows with the range: d 5 gives 1, d 100 gives 16, and anything above 159 gives 32.
    // Ticks and page steps are the same.
    const int step = d <= 9 ? 1 : d <= 19 ? 2 : d <= 39 ? 4 : d <= 79 ? 8 : d <= 159 ? 16 : 32;
    bar->setTickInterval(step);
    bar->setPageStep(step);
}

void StatusDecoder::LensStatusApply(int kind, const LensValues &values, bool afterWrite)
{
    // A checked CurrentCheck means wait mode: statuses are polled until the lens reaches its
    // target.
    const bool waitMode = isChecked("CurrentCheck");
    const int v = values.value;
    switch (kind) {
    case 0: zoomStatus(values, waitMode); break;
    case 1: focusStatus(values, waitMode); break;
    case 2:
        setChecked("AutoFocus", v != 0);
        for (const char *name : {"OnePushAF", "FocusStep", "FocusSpinButton", "FocusStepBar"})
            setEnabled(name, v == 0);
        break;
    case 3:
        if (waitMode)
            m_ctx.followUp({CLASS_READ, CODE_LENS, 0x01});
        break;
    case 4:
        // Kind 4 with value 1 makes both adjustment buttons idle again. Value 0 sends the lens
        // search write, whose echo the Line page's decoder answers with the lens adjust write.
        if (v == 1) {
            setEnabled("AdjustGo", true);
            setEnabled("IRISAdjustSet", true);
        } else if (v == 0) {
            m_ctx.followUp({CLASS_WRITE, CODE_LENS_SEARCH});
        }
        break;
    case 6:
        // A read shows the selection. A write's echo instead continues the procedure that turned
        // digital zoom off.
        if (afterWrite)
            digitalZoomWritten();
        else
            setRadio("DigitalZoom", v);
        break;
    // Speeds and modes: a write's echo shows nothing new.
    case 5: if (!afterWrite) setBar("ZoomSpeedBar", v); break;
    case 7: if (!afterWrite) setBar("FocusSpeedBar", v); break;
    case 8: if (!afterWrite) setRadio("AFSleep", v); break;
    case 9: if (!afterWrite) setRadio("ZoomMag", v); break;
    default: break;
    }
}

// The follow-up conditions of the lens group after a focus status.
void StatusDecoder::pushAndAlarm()
{
    // PushSW is released under the same Initial and Freeze condition as the whole lens group.
    if (radioIndex("Initial") == 1 && radioIndex("Freeze") == 0)
        setEnabled("PushSW", true);
    if (radioIndex("PushSW") == 0)
        for (const char *name : ALARM_GROUP)
            setEnabled(name, true);
}

void StatusDecoder::zoomRange()
{
    auto *zoomBar = m_ctx.ctl<QSlider>(QStringLiteral("ZoomStepBar"));
    if (!zoomBar)
        return;
    const int selection = radioIndex("DigitalZoom");
    // No selection, or one past the table, adds nothing to the maximum.
    const int extra = selection >= 0 && selection < int(DIGITAL_ZOOM_EXTRA.size())
                          ? DIGITAL_ZOOM_EXTRA[std::size_t(selection)]
                          : 0;
    const int maximum = ZOOM_RANGE_MAX + extra;
    zoomBar->setMaximum(maximum);
    zoomBar->setMinimum(ZOOM_RANGE_MIN);
    zoomBar->setTickInterval((maximum - ZOOM_RANGE_MIN) / 10);
    zoomBar->setPageStep((maximum - ZOOM_RANGE_MIN) / 50);
}

void StatusDecoder::zoomStatus(const LensValues &values, bool waitMode)
{
    const int t = values.target;
    // While the lens is still moving, the zoom is polled again and nothing is shown. The chain
    // ends when target equals current, or when followUp drops a read because the link is busy.
    if (waitMode && t != values.current) {
        m_ctx.followUp({CLASS_READ, CODE_LENS, 0x00});
        return;
    }
    // The focus bar is disabled while its range is replaced, and enabled again only without
    // autofocus.
    if (!waitMode)
        setEnabled("FocusStepBar", false);
    zoomRange();
    setText("ZoomStep", Word4(t));
    setBar("ZoomStepBar", t);
    setText("CurrentZoom", Word4(values.current));
    setText("FocusStepMax", Word4(values.focusMax));
    setText("FocusStepMin", Word4(values.focusMin));
    focusStepRange(values.focusMax, values.focusMin);
    if (!waitMode && !isChecked("AutoFocus"))
        setEnabled("FocusStepBar", true);
    // Each zoom status that is shown is followed by a focus read, so zoom and focus arrive as a
    // pair.
    m_ctx.followUp({CLASS_READ, CODE_LENS, 0x01});
}

void StatusDecoder::focusStatus(const LensValues &values, bool waitMode)
{
    const int t = values.target;
    const int c = values.current;
    // Focus follows the same rule as zoom: keep polling until target equals current.
    if (waitMode && t != c) {
        m_ctx.followUp({CLASS_READ, CODE_LENS, 0x01});
        return;
    }
    if (waitMode) {
        setText("FocusStep", Word4(t));
        setBar("FocusStepBar", t);
        setText("CurrentFocus", Word4(c));
        lensArrived();
        return;
    }
    setEnabled("FocusStepBar", false);
    setText("FocusStep", Word4(t));
    setBar("FocusStepBar", t);
    setText("CurrentFocus", Word4(c));
    if (!isChecked("AutoFocus"))
        setEnabled("FocusStepBar", true);
    // Outside wait mode, a focus status also releases digital zoom, the push switch, the alarm
    // controls and GetZoomCurrent.
    setEnabled("DigitalZoom", true);
    pushAndAlarm();
    setEnabled("GetZoomCurrent", true);
}

// Wait mode: the focus reports arrival, and the lens group is released.
void StatusDecoder::lensArrived()
{
    const bool autoFocus = isChecked("AutoFocus");
    // autoFocus keeps the focus controls and one-push AF disabled.
    for (const char *name : {"PosLoad", "ZoomStep", "ZoomSpinButton", "ZoomStepBar", "GetZoomCurrent"})
        setEnabled(name, true);
    if (!autoFocus)
        for (const char *name : {"FocusStep", "FocusSpinButton", "FocusStepBar"})
            setEnabled(name, true);
    for (const char *name : {"ZoomSpeedBar", "FocusSpeedBar", "DigitalZoom"})
        setEnabled(name, true);
    pushAndAlarm();
    setEnabled("CurrentCheck", true);
    setEnabled("AutoFocus", true);
    if (!autoFocus)
        setEnabled("OnePushAF", true);
}

// The echo of a digital-zoom write: what follows depends on the page on show.
void StatusDecoder::digitalZoomWritten()
{
    const int page = m_ctx.pageOnShow();
    // On the Easy page the zoom is read again, because its range depends on the new selection.
    if (page == PageEasy) {
        // The zoom range depends on the new selection.
        m_ctx.followUp({CLASS_READ, CODE_LENS, 0x00});
    } else if (page == PageLine) {
        // A disabled Set button means the iris procedure is waiting. The next step is the iris
        // level write, and the Line page decoder turns its echo into IrisAdjusting(true).
        if (m_ctx.ctl<QWidget>(QStringLiteral("IRISAdjustSet")) && !enabledOwn("IRISAdjustSet")) {
            m_ctx.followUp({CLASS_WRITE, CODE_LEVEL, SUB_LEVEL_IRIS, 0x00});
        } else if (m_ctx.ctl<QWidget>(QStringLiteral("AdjustGo")) && !enabledOwn("AdjustGo")
                   && m_ctx.Trans_chk()) {
            // For the lens procedure, Set is disabled so that the iris procedure cannot start
            // meanwhile. The lens adjust is sent directly only when the link is free.
            setEnabled("IRISAdjustSet", false);
            m_ctx.send({CLASS_WRITE, CODE_LENS, SUB_LENS_ADJUST, 0x00});
        }
    }
}

void StatusDecoder::Trans_cstm_hidden()
{
    auto *wbSel = m_ctx.ctl<QAbstractButton>(QStringLiteral("wb_sel"));
    if (!wbSel)
        return;
    // The two preset controls follow wb_sel; without wb_sel nothing changes.
    setEnabled("pre_32", wbSel->isChecked());
    setEnabled("pre_56", wbSel->isChecked());
}

} // namespace h7q8
