#pragma once
// The Debug page: DSP registers by name, two EEPROM spaces word by word, a
// free command line, RAM read-out and write, area sampling, OSD data, the lens
// motors and two store commands. Every number is hexadecimal; an edit acts
// once its last digit is typed.

#include "../pages/page.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace h7q8 {

class SpinButton;

// One EEPROM space's controls (eepadr, Eepdata, CSpinButton6, 7; the second
// space eepadr2, Eepdata2, CSpinButton8, 9).
struct DebugEepromControls {
    QLineEdit *address = nullptr, *data = nullptr;
    SpinButton *addressSpin = nullptr, *dataSpin = nullptr;
};
// One motor's buttons: the direction 2 (mz_wide, mf_inf), the direction 1
// (mz_tele, mf_near) and the hidden stop (mz_stop, mf_stop).
struct DebugMotorControls {
    QPushButton *first = nullptr, *second = nullptr, *stop = nullptr;
};

// The Debug page's controls, as its builder made them (their objectNames in comments).
struct DebugControls {
    QComboBox *dspAdr = nullptr;                             // DspAdr
    QLineEdit *dspData = nullptr, *dspRadix = nullptr;       // DspData, DspRadix
    SpinButton *dspSpin = nullptr;                           // DspDatSpin
    QCheckBox *noWrite = nullptr;                            // NoWrite
    std::array<DebugEepromControls, 2> eeprom{};
    QCheckBox *eepRam = nullptr;                             // EEP_RAM
    QLineEdit *sendBuffer = nullptr;                         // SendBuffer
    QPushButton *ramSend = nullptr, *swSave = nullptr;       // RamSend, sw_save
    QLineEdit *osdt = nullptr, *osd8 = nullptr;              // osdt, osd8
    std::array<DebugMotorControls, 2> motors{};              // zoom, focus
    QLineEdit *ramAdr = nullptr, *ramCount = nullptr;        // ramAdr, RamCount
    QCheckBox *ramRepeat = nullptr;                          // RamRepeat
    QPushButton *samp = nullptr;                             // samp
    QPlainTextEdit *rdAdr = nullptr, *memo = nullptr;        // RdAdr, Memo1
    QLineEdit *ramAdrWr = nullptr, *ramSendBuff = nullptr;   // ramAdrwr, ram_send_buff
    QPushButton *ramWrite = nullptr;                         // btn_ram_w
    QPushButton *presetSave = nullptr;                       // PresetSave
};

// Creates the Debug page's controls (names, captions, lengths) on `panel2`.
DebugControls BuildDebugPage(QWidget *panel2);

class DebugPage : public Page
{
    Q_OBJECT
public:
    explicit DebugPage(PageContext &ctx, QObject *parent = nullptr);

    void build(QWidget *sheet) override;
    void install() override;
    void decode() override { Debug_tend(); }
    void beforeStart() override;
    // Cancel clears a lost reply; the replies of a page left go to another page.
    void cancelled() override
    {
        stopChains();
        m_ramInFlight.clear();
    }
    void left() override
    {
        stopChains();
        m_ramInFlight.clear();
    }

    // The page decoder: an error reply shows the " Error " box and stops a
    // running read-out or sampling; replies to reads go to Trans_rd_dbg.
    void Debug_tend();
    void Trans_rd_dbg();
    // Fills the address column beside the dump for a read-out from `start`.
    void disp_ramadr(int start);
    // The same for a dump of `count` bytes.
    void disp_ramadr(int start, int count);

    bool ramReadRunning() const { return m_ramRunning; }
    bool areaSamplingRunning() const { return m_areaRunning; }

private:
    // One EEPROM space: its controls, its read and write command, its own-update mark.
    struct EepromSpace : DebugEepromControls {
        std::uint8_t code = 0;
        bool own = false;
    };

    void send(const std::vector<std::uint8_t> &bytes, int count = -1);
    // Writes `text` into `edit` as the camera's value: the change it causes sends nothing.
    static void ownUpdate(QLineEdit *edit, bool &mark, const QString &text);
    void stopChains();
    void installEeprom();
    void installMotors();

    // Handlers.
    void DspAdrChange(int index);
    void DspDataChange(const QString &text);
    void DspRadixChange(const QString &text);
    void DspDatSpinClick(bool up);
    void eepadrChange(EepromSpace &space, const QString &text);
    void EepdataChange(EepromSpace &space, const QString &text);
    void addressSpinClick(EepromSpace &space, bool up);
    void dataSpinClick(EepromSpace &space, bool up);
    // The EEPROM address of a space when it is a word of the EEPROM, else -1.
    int eepromAddress(const EepromSpace &space) const;
    std::uint8_t writeCode(const EepromSpace &space) const;
    void RamSendClick();
    void ramAdrChange(const QString &text);
    void RamCountChange();
    void startRamRead(int start);
    void sendRamRead();
    void ramReply();
    void sampClick();
    void sendAreaRead();
    void areaReply();
    void btn_ram_wClick();
    void osdtChange(const QString &text);
    void osd8Change(const QString &text);
    int chosenRegister() const;
    int ramCount() const;

    QWidget *m_panel = nullptr;
    DebugControls m_ui;
    bool m_dspOwn = false;
    std::array<EepromSpace, 2> m_eeprom{};

    // RAM read-out: start address, next address to read, bytes read so far.
    bool m_ramRunning = false;
    int m_ramStart = 0;
    int m_ramNext = 0;
    std::vector<std::uint8_t> m_ramBuffer;
    // Each read-out has its own number; the RAM commands (code 0x0D) on their
    // way, oldest first, with the number of the read-out each read belongs to
    // (0: any other RAM command); and what the reply being decoded answers.
    unsigned m_ramReadout = 0;
    std::deque<unsigned> m_ramInFlight;
    unsigned m_ramAnswers = 0;

    // Area sampling: the values and the index asked for last.
    bool m_areaRunning = false;
    int m_areaIndex = 0;
    std::array<std::uint16_t, 48> m_area{};
};

} // namespace h7q8
