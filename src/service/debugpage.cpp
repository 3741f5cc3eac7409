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
#include <QTabWidget>

namespace h7q8 {

namespace {

// The motor buttons: motor (0 zoom, 1 focus) and the direction a press starts.
struct MotorButton {
    const char *name;
    std::uint8_t motor, direction;
};
constexpr MotorButton MOTOR_BUTTONS[] = {
    {"mz_wide", 0, 2}, {"mz_tele", 0, 1}, {"mf_inf", 1, 2}, {"mf_near", 1, 1}};
constexpr MotorButton STOP_BUTTONS[] = {{"mz_stop", 0, 0}, {"mf_stop", 1, 0}};

} // namespace

DebugPage::DebugPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("DebugPage"));
    m_eeprom[0].code = CODE_EEPROM;
    m_eeprom[1].code = CODE_EEPROM2;
}

void DebugPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_panel = new QWidget(sheet);
    m_panel->setObjectName(QStringLiteral("Panel2"));
    m_panel->setGeometry(0, 0, 712, 466);
    BuildDebugPage(m_panel);
}

void DebugPage::beforeStart()
{
    m_dspOwn = false;
    for (EepromSpace &space : m_eeprom)
        space.own = false;
    stopChains();
    m_ramInFlight.clear();
}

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
    mark = true;
    edit->setText(text);
    mark = false; // the handler has cleared it already; never leave it standing
}

void DebugPage::stopChains()
{
    m_ramRunning = false;
    m_areaRunning = false;
}

void DebugPage::install()
{
    m_dspAdr = ctl<QComboBox>("DspAdr");
    m_dspData = ctl<QLineEdit>("DspData");
    m_dspRadix = ctl<QLineEdit>("DspRadix");
    m_noWrite = ctl<QCheckBox>("NoWrite");
    m_eepRam = ctl<QCheckBox>("EEP_RAM");
    m_ramRepeat = ctl<QCheckBox>("RamRepeat");
    m_sendBuffer = ctl<QLineEdit>("SendBuffer");
    m_ramAdr = ctl<QLineEdit>("ramAdr");
    m_ramCount = ctl<QLineEdit>("RamCount");
    m_ramAdrWr = ctl<QLineEdit>("ramAdrwr");
    m_ramSendBuff = ctl<QLineEdit>("ram_send_buff");
    m_memo = ctl<QPlainTextEdit>("Memo1");
    m_rdAdr = ctl<QPlainTextEdit>("RdAdr");

    connect(m_dspAdr, &QComboBox::currentIndexChanged, this, &DebugPage::DspAdrChange);
    connect(m_dspData, &QLineEdit::textChanged, this, &DebugPage::DspDataChange);
    connect(m_dspRadix, &QLineEdit::textChanged, this, &DebugPage::DspRadixChange);
    auto *dspSpin = ctl<SpinButton>("DspDatSpin");
    connect(dspSpin, &SpinButton::upClick, this, [this] { DspDatSpinClick(true); });
    connect(dspSpin, &SpinButton::downClick, this, [this] { DspDatSpinClick(false); });

    struct Names {
        const char *address, *data, *addressSpin, *dataSpin;
    };
    constexpr Names EEPROM_NAMES[] = {{"eepadr", "Eepdata", "CSpinButton6", "CSpinButton7"},
                                      {"eepadr2", "Eepdata2", "CSpinButton8", "CSpinButton9"}};
    for (std::size_t i = 0; i < m_eeprom.size(); ++i) {
        EepromSpace &space = m_eeprom[i];
        space.address = ctl<QLineEdit>(EEPROM_NAMES[i].address);
        space.data = ctl<QLineEdit>(EEPROM_NAMES[i].data);
        space.addressSpin = ctl<SpinButton>(EEPROM_NAMES[i].addressSpin);
        space.dataSpin = ctl<SpinButton>(EEPROM_NAMES[i].dataSpin);
        connect(space.address, &QLineEdit::textChanged, this,
                [this, &space](const QString &text) { eepadrChange(space, text); });
        connect(space.data, &QLineEdit::textChanged, this,
                [this, &space](const QString &text) { EepdataChange(space, text); });
        connect(space.addressSpin, &SpinButton::upClick, this, [this, &space] { addressSpinClick(space, true); });
        connect(space.addressSpin, &SpinButton::downClick, this, [this, &space] { addressSpinClick(space, false); });
        connect(space.dataSpin, &SpinButton::upClick, this, [this, &space] { dataSpinClick(space, true); });
        connect(space.dataSpin, &SpinButton::downClick, this, [this, &space] { dataSpinClick(space, false); });
    }

    connect(ctl<QPushButton>("RamSend"), &QPushButton::clicked, this, &DebugPage::RamSendClick);
    connect(ctl<QPushButton>("sw_save"), &QPushButton::clicked, this, [this] {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_SAVE});
    });
    connect(ctl<QPushButton>("PresetSave"), &QPushButton::clicked, this, [this] {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_PRESET, 0x01});
    });

    connect(m_ramAdr, &QLineEdit::textChanged, this, &DebugPage::ramAdrChange);
    connect(m_ramCount, &QLineEdit::textChanged, this, &DebugPage::RamCountChange);
    connect(ctl<QPushButton>("samp"), &QPushButton::clicked, this, &DebugPage::sampClick);
    connect(ctl<QPushButton>("btn_ram_w"), &QPushButton::clicked, this, &DebugPage::btn_ram_wClick);
    m_osdt = ctl<QLineEdit>("osdt");
    m_osd8 = ctl<QLineEdit>("osd8");
    connect(m_osdt, &QLineEdit::textChanged, this, &DebugPage::osdtChange);
    connect(m_osd8, &QLineEdit::textChanged, this, &DebugPage::osd8Change);

    // A press starts the motor, the release stops it; neither waits for the
    // other's reply, since a command frame holds nothing back.
    auto motorCommand = [this](std::uint8_t motor, std::uint8_t direction) {
        if (m_ctx.Trans_chk())
            send({CLASS_WRITE, CODE_MOTOR, motor, direction});
    };
    for (const MotorButton &b : MOTOR_BUTTONS) {
        auto *button = ctl<QPushButton>(b.name);
        connect(button, &QPushButton::pressed, this, [=] { motorCommand(b.motor, b.direction); });
        connect(button, &QPushButton::released, this, [=] { motorCommand(b.motor, 0); });
    }
    for (const MotorButton &b : STOP_BUTTONS)
        connect(ctl<QPushButton>(b.name), &QPushButton::clicked, this,
                [=] { motorCommand(b.motor, 0); });
}

// --- DSP registers ---------------------------------------------------------

int DebugPage::chosenRegister() const
{
    if (!m_dspAdr || m_dspAdr->currentIndex() < 0)
        return -1;
    return debug::DspItemRegister(m_dspAdr->currentText());
}

void DebugPage::DspAdrChange(int)
{
    const int reg = chosenRegister();
    if (reg < 0 || !m_ctx.Trans_chk())
        return;
    send({CLASS_READ, CODE_DSP, std::uint8_t(reg)});
}

void DebugPage::DspDataChange(const QString &text)
{
    if (m_dspOwn) {
        m_dspOwn = false;
        return;
    }
    const int reg = chosenRegister();
    if (text.size() != m_dspData->maxLength() || reg < 0 || !m_ctx.Trans_chk())
        return;
    const std::uint16_t value = debug::FieldWord(text);
    const bool noStore = m_noWrite && m_noWrite->isChecked();
    send({CLASS_WRITE, noStore ? CODE_DSP_NO_STORE : CODE_DSP, std::uint8_t(reg), HighByte(value), LowByte(value)});
    if (auto *tabs = m_ctx.ctl<QTabWidget>(QStringLiteral("PageControl1")))
        tabs->setEnabled(true);
    m_dspData->setFocus();
}

void DebugPage::DspRadixChange(const QString &text)
{
    if (text.size() != m_dspRadix->maxLength())
        return;
    // Re-entered with the normalised text, which then stays as it is.
    m_dspRadix->setText(HexWordText(debug::FieldWord(text)));
}

void DebugPage::DspDatSpinClick(bool up)
{
    if (chosenRegister() < 0)
        return;
    const std::uint16_t data = debug::FieldWord(m_dspData->text());
    const std::uint16_t mask = debug::FieldWord(m_dspRadix->text());
    // Written like a typed value: its change handler sends it when it may.
    m_dspData->setText(HexWordText(debug::MaskedStep(data, mask, up)));
}

// --- EEPROM ----------------------------------------------------------------

int DebugPage::eepromAddress(const EepromSpace &space) const
{
    const int address = debug::FieldValue(space.address->text());
    return address >= 0 && address < debug::EEPROM_WORDS ? address : -1;
}

std::uint8_t DebugPage::writeCode(const EepromSpace &space) const
{
    if (space.code == CODE_EEPROM && m_eepRam && m_eepRam->isChecked())
        return CODE_EEPROM_WORKING;
    return space.code;
}

void DebugPage::eepadrChange(EepromSpace &space, const QString &text)
{
    if (text.size() != space.address->maxLength() || !m_ctx.Trans_chk())
        return;
    const std::uint16_t address = debug::FieldWord(text);
    send({CLASS_READ, space.code, HighByte(address), LowByte(address)});
}

void DebugPage::EepdataChange(EepromSpace &space, const QString &text)
{
    if (space.own) {
        space.own = false;
        return;
    }
    const int address = eepromAddress(space);
    if (text.size() != space.data->maxLength() || address < 0 || !m_ctx.Trans_chk())
        return;
    const std::uint16_t data = debug::FieldWord(text);
    send({CLASS_WRITE, writeCode(space), HighByte(unsigned(address)), LowByte(unsigned(address)), HighByte(data), LowByte(data)});
}

void DebugPage::addressSpinClick(EepromSpace &space, bool up)
{
    const int address = debug::EepromAddressStep(debug::FieldValue(space.address->text()), up);
    space.address->setText(HexWordText(unsigned(address)));
}

void DebugPage::dataSpinClick(EepromSpace &space, bool up)
{
    if (eepromAddress(space) < 0)
        return;
    const std::uint16_t data = debug::WordStep(debug::FieldWord(space.data->text()), up);
    space.data->setText(HexWordText(data));
}

// --- Free command ----------------------------------------------------------

void DebugPage::RamSendClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Fourteen bytes of its own; the fifteenth place carries the camera id.
    const auto bytes = debug::PairCommandDigits(m_sendBuffer->text());
    std::vector<std::uint8_t> command(bytes.begin(), bytes.end());
    command.push_back(0);
    send(command, 15);
}

// --- RAM read-out and write --------------------------------------------------

int DebugPage::ramCount() const
{
    return std::max(0, debug::FieldValue(m_ramCount->text()));
}

void DebugPage::disp_ramadr(int start)
{
    disp_ramadr(start, ramCount());
}

void DebugPage::disp_ramadr(int start, int count)
{
    m_rdAdr->setPlainText(debug::RamAddressLines(start, count).join(QLatin1Char('\n')));
}

void DebugPage::ramAdrChange(const QString &text)
{
    if (text.size() != m_ramAdr->maxLength())
        return;
    const int value = debug::FieldValue(text);
    if (value < 0) {
        m_rdAdr->clear();
        return;
    }
    const int start = value & ~0xF;
    disp_ramadr(start);
    if (start < debug::RAM_FIRST)
        return;
    {
        const QSignalBlocker quiet(m_ramAdr); // the aligned address is this same read-out
        m_ramAdr->setText(HexWordText(unsigned(start)));
    }
    startRamRead(start);
}

void DebugPage::RamCountChange()
{
    if (m_ramAdr->text().size() != m_ramAdr->maxLength())
        return;
    const int value = debug::FieldValue(m_ramAdr->text());
    if (value < 0)
        return;
    const int start = value & ~0xF;
    disp_ramadr(start);
    startRamRead(start);
}

void DebugPage::startRamRead(int start)
{
    m_ramBuffer.clear();
    m_ramRunning = false;
    if (ramCount() == 0) {
        m_memo->clear();
        return; // nothing asked for: a repeat would read for ever
    }
    if (!m_ctx.Trans_chk())
        return;
    m_ramStart = start;
    m_ramNext = start;
    m_ramRunning = true;
    if (++m_ramReadout == 0)
        ++m_ramReadout; // 0 marks the RAM commands of no read-out
    sendRamRead();
}

void DebugPage::sendRamRead()
{
    send({CLASS_READ, CODE_RAM, HighByte(unsigned(m_ramNext)), LowByte(unsigned(m_ramNext)), 0x01});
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
    for (int k : {5, 6})
        if (int(m_ramBuffer.size()) < debug::RAM_BUFFER)
            m_ramBuffer.push_back(f.rep(k));
    const int count = std::min(ramCount(), debug::RAM_BUFFER);
    // Reads go on until every byte asked for is in, an odd count included,
    // but never past the last RAM address.
    if (int(m_ramBuffer.size()) < count && m_ramNext + 2 <= debug::RAM_LAST) {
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
    m_memo->setPlainText(debug::RamDumpLines(m_ramBuffer, shown).join(QLatin1Char('\n')));
    m_memo->setReadOnly(false);
    disp_ramadr(m_ramStart, shown);
    m_ramRunning = false;
    if (m_ramRepeat->isChecked())
        startRamRead(m_ramStart);
}

void DebugPage::btn_ram_wClick()
{
    const QString address = m_ramAdrWr->text(), data = m_ramSendBuff->text();
    if (address.size() != m_ramAdrWr->maxLength() || data.size() != m_ramSendBuff->maxLength())
        return;
    const int a = debug::FieldValue(address);
    if (a < debug::RAM_FIRST || a > debug::RAM_LAST || !m_ctx.Trans_chk())
        return;
    send({CLASS_WRITE, CODE_RAM, HighByte(unsigned(a)), LowByte(unsigned(a)), debug::FieldByte(data)});
}

// --- Area sampling -----------------------------------------------------------

void DebugPage::sampClick()
{
    if (!m_ctx.Trans_chk())
        return;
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
    m_area[std::size_t(m_areaIndex)] = std::uint16_t(m_ctx.frames().repWord(4));
    if (m_areaIndex < debug::AREA_VALUES - 1) {
        if (!m_ctx.Trans_chk()) {
            m_areaRunning = false;
            return;
        }
        ++m_areaIndex;
        sendAreaRead();
        return;
    }
    m_memo->setPlainText(debug::AreaTableLines(m_area).join(QLatin1Char('\n')));
    m_areaRunning = false;
    if (m_ramRepeat->isChecked())
        sampClick();
}

// --- OSD -------------------------------------------------------------------

void DebugPage::osdtChange(const QString &text)
{
    if (text.size() != m_osdt->maxLength() || !m_ctx.Trans_chk())
        return;
    const std::uint16_t value = debug::FieldWord(text);
    send({CLASS_WRITE, CODE_OSD, 0x01, HighByte(value), LowByte(value)});
}

void DebugPage::osd8Change(const QString &text)
{
    if (text.size() != m_osd8->maxLength() || !m_ctx.Trans_chk())
        return;
    send({CLASS_WRITE, CODE_OSD, 0x00, debug::FieldByte(text)});
}

// --- Decoder ---------------------------------------------------------------

void DebugPage::Debug_tend()
{
    // A RAM reply answers the oldest RAM command on its way.
    m_ramAnswers = 0;
    if (m_ctx.frames().rep(2) == CODE_RAM && !m_ramInFlight.empty()) {
        m_ramAnswers = m_ramInFlight.front();
        m_ramInFlight.pop_front();
    }
    if (m_ctx.frames().rep(1) != ACCEPTED) {
        stopChains(); // before the box: nothing may go on while it is open
        ReplyAccepted(m_ctx);
        return;
    }
    if (m_ctx.frames().cmd(1) == CLASS_READ)
        Trans_rd_dbg();
}

void DebugPage::Trans_rd_dbg()
{
    const FrameStore &f = m_ctx.frames();
    switch (f.rep(2)) {
    case CODE_DSP:
        if (f.rep(3) == chosenRegister())
            ownUpdate(m_dspData, m_dspOwn, HexWordText(unsigned(f.repWord(4))));
        break;
    case CODE_EEPROM:
    case CODE_EEPROM2: {
        EepromSpace &space = m_eeprom[f.rep(2) == CODE_EEPROM ? 0 : 1];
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
