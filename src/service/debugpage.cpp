/*
 * Drives the Debug page's camera traffic. Edits, spin clicks and buttons build command frames that
 * go out through the link, and the page decoder hands each reply to the handler waiting for it.
 * Register, EEPROM and OSD edits send only once the field holds its full number of digits. A
 * camera value written back into an edit sets an own-update mark, so the change signal it raises
 * is not sent back as a write. RAM read-out and area sampling are chains in which each accepted
 * reply sends the next read; stopChains, an error reply, a cancel or leaving the page ends them.
 */
#include "debugpage.h"

#include "debuglogic.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../pages/pagekit.h"
#include "../ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace h7q8 {

namespace {

} // namespace

DebugPage::DebugPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("DebugPage"));
    // The two spaces differ only in their command code; writeCode may swap the first one's code
    // for CODE_EEPROM_WORKING when writing.
    m_eeprom[0].code = CODE_EEPROM;
    m_eeprom[1].code = CODE_EEPROM2;
}

void DebugPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_panel = new QWidget(sheet);
    m_panel->setObjectName(QStringLiteral("Panel2"));
    // The builder places every control at fixed coordinates inside this 712 x 466 panel.
    m_panel->setGeometry(0, 0, 712, 466);
    m_ui = BuildDebugPage(m_panel);
}

// Resets per-run state. A fresh start then sends the user's first edit, and no RAM reply is
// matched against the queue of an earlier run.
void DebugPage::beforeStart()
{
    m_dspOwn = false;
    for (EepromSpace &space : m_eeprom)
        space.own = false;
    stopChains();
    m_ramInFlight.clear();
}

// Every frame passes through here so that all RAM commands (code at byte 1), whatever sent them,
// are queued in send order. Each gets 0 by default, so a RAM write or a free command is never
// taken for a read-out step. sendRamRead then overwrites the entry just pushed. A one-byte frame
// has no code and queues nothing.
void DebugPage::send(const std::vector<std::uint8_t> &bytes, int count)
{
    m_ctx.link.send(std::span<const std::uint8_t>(bytes.data(), bytes.size()), count);
    if (bytes.size() > 1 && bytes[1] == CODE_RAM)
        m_ramInFlight.push_back(0);
}

void DebugPage::ownUpdate(QLineEdit *edit, bool &mark, const QString &text)
{
    if (!edit || edit->text() == text)
        return; // no change, no mark: the user's next edit is sent
    // setText raises textChanged before it returns, so the connected handler sees the mark during
    // this call and returns without sending.
    mark = true;
    edit->setText(text);
    mark = false; // the handler has cleared it already; never leave it standing
}

// Only the running flags drop. Replies still on their way then fail the running check in ramReply
// or areaReply and are ignored. m_ramInFlight is left for the caller to clear.
void DebugPage::stopChains()
{
    m_ramRunning = false;
    m_areaRunning = false;
}

// Needs build to have run first, since every connection uses the pointers that BuildDebugPage put
// in m_ui.
void DebugPage::install()
{
    connect(m_ui.dspAdr, &QComboBox::currentIndexChanged, this, &DebugPage::DspAdrChange);
    connect(m_ui.dspData, &QLineEdit::textChanged, this, &DebugPage::DspDataChange);
    connect(m_ui.dspRadix, &QLineEdit::textChanged, this, &DebugPage::DspRadixChange);
    connect(m_ui.dspSpin, &SpinButton::upClick, this, [this] { DspDatSpinClick(true); });
    connect(m_ui.dspSpin, &SpinButton::downClick, this, [this] { DspDatSpinClick(false); });
    installEeprom();

    connect(m_ui.ramSend, &QPushButton::clicked, this, &DebugPage::RamSendClick);
    connect(m_ui.swSave, &QPushButton::clicked, this, [this] {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_SAVE});
    });
    connect(m_ui.presetSave, &QPushButton::clicked, this, [this] {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_PRESET, 0x01});
    });

    connect(m_ui.ramAdr, &QLineEdit::textChanged, this, &DebugPage::ramAdrChange);
    connect(m_ui.ramCount, &QLineEdit::textChanged, this, &DebugPage::RamCountChange);
    connect(m_ui.samp, &QPushButton::clicked, this, &DebugPage::sampClick);
    connect(m_ui.ramWrite, &QPushButton::clicked, this, &DebugPage::btn_ram_wClick);
    connect(m_ui.osdt, &QLineEdit::textChanged, this, &DebugPage::osdtChange);
    connect(m_ui.osd8, &QLineEdit::textChanged, this, &DebugPage::osd8Change);
    installMotors();
}

void DebugPage::installEeprom()
{
    for (std::size_t i = 0; i < m_eeprom.size(); ++i) {
        EepromSpace &space = m_eeprom[i];
        // Copies only the builder's control pointers into the space's base part; its code and own
        // mark stay. The lambdas below keep a reference to this element, which stays valid because
        // m_eeprom is a fixed std::array member of the page.
        static_cast<DebugEepromControls &>(space) = m_ui.eeprom[i];
        connect(space.address, &QLineEdit::textChanged, this,
                [this, &space](const QString &text) { eepadrChange(space, text); });
        connect(space.data, &QLineEdit::textChanged, this,
                [this, &space](const QString &text) { EepdataChange(space, text); });
        connect(space.addressSpin, &SpinButton::upClick, this, [this, &space] { addressSpinClick(space, true); });
        connect(space.addressSpin, &SpinButton::downClick, this, [this, &space] { addressSpinClick(space, false); });
        connect(space.dataSpin, &SpinButton::upClick, this, [this, &space] { dataSpinClick(space, true); });
        connect(space.dataSpin, &SpinButton::downClick, this, [this, &space] { dataSpinClick(space, false); });
    }
}

// A press starts the motor (0 zoom, 1 focus), the release stops it; neither
// waits for the other's reply, since a command frame holds nothing back.
void DebugPage::installMotors()
{
    auto motorCommand = [this](std::uint8_t motor, std::uint8_t direction) {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_MOTOR, motor, direction});
    };
    for (std::size_t i = 0; i < m_ui.motors.size(); ++i) {
        const auto motor = std::uint8_t(i);
        const DebugMotorControls &buttons = m_ui.motors[i];
        // In each row the first button starts direction 2 and the second direction 1. Release and
        // the stop button send direction 0.
        const std::pair<QPushButton *, std::uint8_t> starts[] = {{buttons.first, 2}, {buttons.second, 1}};
        for (const auto &[button, direction] : starts) {
            connect(button, &QPushButton::pressed, this,
                    [=, direction = direction] { motorCommand(motor, direction); });
            connect(button, &QPushButton::released, this, [=] { motorCommand(motor, 0); });
        }
        // The stop button is hidden by the builder but still wired, so clicking it sends the same
        // stop as a release.
        connect(buttons.stop, &QPushButton::clicked, this, [=] { motorCommand(motor, 0); });
    }
}

// --- DSP registers ---------------------------------------------------------

int DebugPage::chosenRegister() const
{
    // The builder starts the combo with no item chosen, so until the user picks one this gives -1,
    // and every caller treats a negative result as "no register".
    if (m_ui.dspAdr->currentIndex() < 0)
        return -1;
    return debug::DspItemRegister(m_ui.dspAdr->currentText());
}

// Choosing a register only reads it; Trans_rd_dbg puts the reply into DspData.
void DebugPage::DspAdrChange(int)
{
    const int reg = chosenRegister();
    if (reg < 0 || !m_ctx.Trans_chk())
        return;
    send({CLASS_READ, CODE_DSP, std::uint8_t(reg)});
}

void DebugPage::DspDataChange(const QString &text)
{
    // This change came from ownUpdate and carries the camera's own value, so writing it back would
    // only echo it.
    if (m_dspOwn) {
        m_dspOwn = false;
        return;
    }
    const int reg = chosenRegister();
    // Partial typing sends nothing. With a four-digit field, "12" is ignored, and "12AB" sends the
    // register followed by 0x12 then 0xAB, high byte first.
    if (text.size() != m_ui.dspData->maxLength() || reg < 0 || !m_ctx.Trans_chk())
        return;
    const std::uint16_t value = debug::FieldWord(text);
    const bool noStore = m_ui.noWrite->isChecked();
    // The NoWrite box picks CODE_DSP_NO_STORE in place of CODE_DSP. The register and value bytes
    // are the same either way.
    send({CLASS_WRITE, noStore ? CODE_DSP_NO_STORE : CODE_DSP, std::uint8_t(reg), HighByte(value), LowByte(value)});
    m_ctx.enablePageControl();
    m_ui.dspData->setFocus();
}

void DebugPage::DspRadixChange(const QString &text)
{
    // The mask sends nothing; it is only read by DspDatSpinClick to step the data.
    if (text.size() != m_ui.dspRadix->maxLength())
        return;
    // Re-entered with the normalised text, which then stays as it is.
    m_ui.dspRadix->setText(HexWordText(debug::FieldWord(text)));
}

void DebugPage::DspDatSpinClick(bool up)
{
    // With no register chosen the step is dropped, since DspDataChange could not send the stepped
    // value anyway.
    if (chosenRegister() < 0)
        return;
    const std::uint16_t data = debug::FieldWord(m_ui.dspData->text());
    const std::uint16_t mask = debug::FieldWord(m_ui.dspRadix->text());
    // Written like a typed value: its change handler sends it when it may.
    m_ui.dspData->setText(HexWordText(debug::MaskedStep(data, mask, up)));
}

// --- EEPROM ----------------------------------------------------------------

int DebugPage::eepromAddress(const EepromSpace &space) const
{
    const int address = debug::FieldValue(space.address->text());
    // Any negative result (an unreadable field) or a value of EEPROM_WORDS or more gives -1. Valid
    // addresses run from 0 to EEPROM_WORDS - 1.
    return address >= 0 && address < debug::EEPROM_WORDS ? address : -1;
}

std::uint8_t DebugPage::writeCode(const EepromSpace &space) const
{
    // The EEP_RAM box affects only the first space and only its writes; reads in eepadrChange
    // always use space.code.
    if (space.code == CODE_EEPROM && m_ui.eepRam->isChecked())
        return CODE_EEPROM_WORKING;
    return space.code;
}

void DebugPage::eepadrChange(EepromSpace &space, const QString &text)
{
    if (text.size() != space.address->maxLength() || !m_ctx.Trans_chk())
        return;
    const std::uint16_t address = debug::FieldWord(text);
    // The address goes high byte first. Trans_rd_dbg shows the reply only if the address field
    // still holds this address.
    send({CLASS_READ, space.code, HighByte(address), LowByte(address)});
}

void DebugPage::EepdataChange(EepromSpace &space, const QString &text)
{
    // This change was the camera's reply written in by ownUpdate, so it is not written back.
    if (space.own) {
        space.own = false;
        return;
    }
    const int address = eepromAddress(space);
    if (text.size() != space.data->maxLength() || address < 0 || !m_ctx.Trans_chk())
        return;
    const std::uint16_t data = debug::FieldWord(text);
    // Frame layout: class, code, address high and low, data high and low.
    send({CLASS_WRITE, writeCode(space), HighByte(unsigned(address)), LowByte(unsigned(address)), HighByte(data), LowByte(data)});
}

void DebugPage::addressSpinClick(EepromSpace &space, bool up)
{
    // The new text raises textChanged, so when it fills the field, eepadrChange reads the word at
    // the stepped address.
    const int address = debug::EepromAddressStep(debug::FieldValue(space.address->text()), up);
    space.address->setText(HexWordText(unsigned(address)));
}

void DebugPage::dataSpinClick(EepromSpace &space, bool up)
{
    // Without a valid address the step is dropped, because EepdataChange would refuse to write it.
    if (eepromAddress(space) < 0)
        return;
    const std::uint16_t data = debug::WordStep(debug::FieldWord(space.data->text()), up);
    // No own mark is set, so EepdataChange writes the stepped value just as if it had been typed.
    space.data->setText(HexWordText(data));
}

// --- Free command ----------------------------------------------------------

void DebugPage::RamSendClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Fourteen bytes of its own; the fifteenth place carries the camera id.
    const auto bytes = debug::PairCommandDigits(m_ui.sendBuffer->text());
    std::vector<std::uint8_t> command(bytes.begin(), bytes.end());
    command.push_back(0);
    // A command whose byte 1 is CODE_RAM still queues a 0 in m_ramInFlight, so its reply is never
    // taken for a read-out step.
    send(command, 15);
}

// --- RAM read-out and write --------------------------------------------------

int DebugPage::ramCount() const
{
    // An unreadable count becomes 0, which startRamRead treats as nothing to read. The field is
    // hex: "10" asks for 16 bytes.
    return std::max(0, debug::FieldValue(m_ui.ramCount->text()));
}

void DebugPage::disp_ramadr(int start)
{
    disp_ramadr(start, ramCount());
}

void DebugPage::disp_ramadr(int start, int count)
{
    m_ui.rdAdr->setPlainText(debug::RamAddressLines(start, count).join(QLatin1Char('\n')));
}

void DebugPage::ramAdrChange(const QString &text)
{
    if (text.size() != m_ui.ramAdr->maxLength())
        return;
    const int value = debug::FieldValue(text);
    if (value < 0) {
        m_ui.rdAdr->clear();
        return;
    }
    // Aligns down to a 16-byte line: 0xEE05 becomes 0xEE00, matching the 16 columns of the dump
    // guide.
    const int start = value & ~0xF;
    disp_ramadr(start);
    // Below RAM_FIRST the address column is still filled, but nothing is read and the typed
    // address stays as it is.
    if (start < debug::RAM_FIRST)
        return;
    {
        const QSignalBlocker quiet(m_ui.ramAdr); // the aligned address is this same read-out
        m_ui.ramAdr->setText(HexWordText(unsigned(start)));
    }
    startRamRead(start);
}

// A new size restarts the read-out from the aligned address already in the field. Each keystroke
// in the two-digit field is its own restart.
void DebugPage::RamCountChange()
{
    if (m_ui.ramAdr->text().size() != m_ui.ramAdr->maxLength())
        return;
    const int value = debug::FieldValue(m_ui.ramAdr->text());
    if (value < 0)
        return;
    const int start = value & ~0xF;
    disp_ramadr(start);
    startRamRead(start);
}

void DebugPage::startRamRead(int start)
{
    // Clearing first cancels any chain already running. Its late reply is filtered out in ramReply
    // by the read-out number.
    m_ramBuffer.clear();
    m_ramRunning = false;
    if (ramCount() == 0) {
        m_ui.memo->clear();
        return; // nothing asked for: a repeat would read for ever
    }
    if (!m_ctx.Trans_chk())
        return;
    m_ramStart = start;
    m_ramNext = start;
    m_ramRunning = true;
    // The counter may wrap; 0 is skipped because it marks RAM commands that belong to no read-out.
    if (++m_ramReadout == 0)
        ++m_ramReadout; // 0 marks the RAM commands of no read-out
    sendRamRead();
}

void DebugPage::sendRamRead()
{
    send({CLASS_READ, CODE_RAM, HighByte(unsigned(m_ramNext)), LowByte(unsigned(m_ramNext)), 0x01});
    // back() is the entry that send pushed for this CODE_RAM frame a moment ago; it now carries
    // this read-out's number.
    m_ramInFlight.back() = m_ramReadout;
}

void DebugPage::ramReply()
{
    const FrameStore &f = m_ctx.frames();
    // A read-out restarted while a read was on its way (a two-digit size is
    // typed as two changes) gets that read's late reply too, and a RAM write
    // meanwhile its echo: taking either would shift the dump and run a second
    // chain beside this one. The camera repeats only the address's high byte
    // (reply byte 3), so what a reply answers is told by the order: replies
    // come in the order of their commands.
    if (!m_ramRunning || m_ramAnswers != m_ramReadout || f.rep(3) != HighByte(unsigned(m_ramNext)))
        return;
    // Each read adds the reply's bytes 5 and 6, in that order, until the buffer holds RAM_BUFFER
    // bytes.
    for (int k : {5, 6})
        if (int(m_ramBuffer.size()) < debug::RAM_BUFFER)
            m_ramBuffer.push_back(f.rep(k));
    // The count asked for is capped at the buffer's size.
    const int count = std::min(ramCount(), debug::RAM_BUFFER);
    // Reads go on until every byte asked for is in, an odd count included,
    // but never past the last RAM address.
    if (int(m_ramBuffer.size()) < count && m_ramNext + 2 <= debug::RAM_LAST) {
        // When sending is not allowed, the chain stops and the partial dump is not shown.
        if (!m_ctx.Trans_chk()) {
            m_ramRunning = false;
            return;
        }
        m_ramNext += 2;
        sendRamRead();
        return;
    }
    // Only what this read-out read is shown, and the address column has a line per dump line.
    const int shown = std::min(count, int(m_ramBuffer.size()));
    m_ui.memo->setPlainText(debug::RamDumpLines(m_ramBuffer, shown).join(QLatin1Char('\n')));
    m_ui.memo->setReadOnly(false);
    // The address column is redrawn for the bytes actually shown, which may be fewer than asked
    // for near RAM_LAST.
    disp_ramadr(m_ramStart, shown);
    m_ramRunning = false;
    // Repeat starts again from the same address and reads the size field afresh each round.
    if (m_ui.ramRepeat->isChecked())
        startRamRead(m_ramStart);
}

void DebugPage::btn_ram_wClick()
{
    const QString address = m_ui.ramAdrWr->text(), data = m_ui.ramSendBuff->text();
    // Both fields must be full: four address digits and two data digits.
    if (address.size() != m_ui.ramAdrWr->maxLength() || data.size() != m_ui.ramSendBuff->maxLength())
        return;
    const int a = debug::FieldValue(address);
    // The address must lie in RAM_FIRST to RAM_LAST inclusive. The write's echo is queued with 0,
    // so a running read-out skips it.
    if (a < debug::RAM_FIRST || a > debug::RAM_LAST || !m_ctx.Trans_chk())
        return;
    send({CLASS_WRITE, CODE_RAM, HighByte(unsigned(a)), LowByte(unsigned(a)), debug::FieldByte(data)});
}

// --- Area sampling -----------------------------------------------------------

void DebugPage::sampClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Restarting sets the index back to 0. A late reply for the old index then fails the index
    // check in areaReply.
    m_areaIndex = 0;
    m_areaRunning = true;
    sendAreaRead();
}

void DebugPage::sendAreaRead()
{
    send({CLASS_READ, CODE_AREA, std::uint8_t(m_areaIndex)});
}

void DebugPage::areaReply()
{
    // Only the value asked for last: a late reply of a sampling started again
    // would otherwise run a second chain.
    if (!m_areaRunning || m_ctx.frames().rep(3) != m_areaIndex)
        return;
    // Stores the 16-bit value that starts at reply byte 4 in the slot of the index asked for.
    m_area[std::size_t(m_areaIndex)] = std::uint16_t(m_ctx.frames().repWord(4));
    // Indices are asked for one at a time, from 0 to AREA_VALUES - 1. The table is shown only
    // after the last one.
    if (m_areaIndex < debug::AREA_VALUES - 1) {
        if (!m_ctx.Trans_chk()) {
            m_areaRunning = false;
            return;
        }
        ++m_areaIndex;
        sendAreaRead();
        return;
    }
    m_ui.memo->setPlainText(debug::AreaTableLines(m_area).join(QLatin1Char('\n')));
    m_areaRunning = false;
    // The RAM read-out's Repeat box also repeats the sampling.
    if (m_ui.ramRepeat->isChecked())
        sampClick();
}

// --- OSD -------------------------------------------------------------------

void DebugPage::osdtChange(const QString &text)
{
    if (text.size() != m_ui.osdt->maxLength() || !m_ctx.Trans_chk())
        return;
    const std::uint16_t value = debug::FieldWord(text);
    // 16-bit OSD data goes with sub-code 0x01 and high byte first; the 8-bit field below uses 0x00
    // and one byte.
    send({CLASS_WRITE, CODE_OSD, 0x01, HighByte(value), LowByte(value)});
}

void DebugPage::osd8Change(const QString &text)
{
    if (text.size() != m_ui.osd8->maxLength() || !m_ctx.Trans_chk())
        return;
    send({CLASS_WRITE, CODE_OSD, 0x00, debug::FieldByte(text)});
}

// --- Decoder ---------------------------------------------------------------

void DebugPage::Debug_tend()
{
    // A RAM reply answers the oldest RAM command on its way.
    m_ramAnswers = 0;
    // The queue is popped for every RAM reply, error replies included, so it stays in step with
    // the commands sent. Any other reply leaves m_ramAnswers at 0, which no read-out number
    // matches.
    if (m_ctx.frames().rep(2) == CODE_RAM && !m_ramInFlight.empty()) {
        m_ramAnswers = m_ramInFlight.front();
        m_ramInFlight.pop_front();
    }
    if (m_ctx.frames().rep(1) != ACCEPTED) {
        // Stopping before ReplyAccepted means no chain step can be sent while the error box is
        // open.
        stopChains(); // before the box: nothing may go on while it is open
        ReplyAccepted(m_ctx);
        return;
    }
    // cmd(1) is the class of the command being answered; replies to writes need nothing further.
    if (m_ctx.frames().cmd(1) == CLASS_READ)
        Trans_rd_dbg();
}

void DebugPage::Trans_rd_dbg()
{
    const FrameStore &f = m_ctx.frames();
    switch (f.rep(2)) {
    case CODE_DSP:
        // A reply for a register other than the one now chosen is dropped. With none chosen, -1
        // matches no reply byte.
        if (f.rep(3) == chosenRegister())
            ownUpdate(m_ui.dspData, m_dspOwn, HexWordText(unsigned(f.repWord(4))));
        break;
    case CODE_EEPROM:
    case CODE_EEPROM2: {
        EepromSpace &space = m_eeprom[f.rep(2) == CODE_EEPROM ? 0 : 1];
        // The reply's word at byte 3 is the address and its word at byte 5 the data. Data for an
        // address no longer in the field is dropped.
        if (f.repWord(3) == debug::FieldValue(space.address->text()))
            ownUpdate(space.data, space.own, HexWordText(unsigned(f.repWord(5))));
        break;
    }
    case CODE_RAM:
        ramReply();
        break;
    case CODE_AREA:
        areaReply();
        break;
    default:
        break;
    }
}

} // namespace h7q8
