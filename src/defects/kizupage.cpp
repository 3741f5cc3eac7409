/*
 * Runs the Kizu page: it ties each defect-table row, the cursor choice and the buttons to
 * commands, and turns replies to EEPROM-table reads back into row texts. "EEP READ" starts a chain
 * in which each pair-read reply fills one row and asks for the next address, and EepReadActive
 * keeps the rows' change handlers from writing while the chain runs. Editing a row writes the
 * whole row once both of its texts have four characters. Data Write copies a detected position
 * into a row through those same handlers, and DataWriteArmed and DataWriteReady make the pair go
 * out as one write. Cancel and leaving the page clear these flags.
 */
#include "kizupage.h"

#include "../link/frame.h"
#include "../pages/pagekit.h"
#include "defectcodes.h"
#include "defectwords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace h7q8 {

using namespace defectcodes;

KizuPage::KizuPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("KizuPage"));
}

void KizuPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_ui = BuildKizuPanel(sheet);
}

void KizuPage::install()
{
    // Each lambda captures k by value, so every handler knows its own row.
    for (int k = 0; k < defects::SLOT_COUNT; ++k) {
        const Row &row = m_ui.rows[std::size_t(k)];
        // The five change handlers of a row all run the row's write.
        for (QLineEdit *e : {row.h, row.v})
            connect(e, &QLineEdit::textChanged, this, [this, k] { Kizu_Write(k); });
        for (QCheckBox *b : {row.on, row.f, row.r})
            connect(b, &QCheckBox::toggled, this, [this, k] { Kizu_Write(k); });
        // toggled fires for the button that goes off as well as for the one that comes on; only
        // the one coming on sends. Row k sends k+1, which is the id it has in the cursor button
        // group.
        connect(row.c, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                Cur_Write(k + 1);
        });
    }
    connect(m_ui.coff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Cur_Write(0);
    });
    connect(m_ui.eepRead, &QPushButton::clicked, this, [this] { KizuEEP_ReadClick(); });
    connect(m_ui.kizuRead, &QPushButton::clicked, this, [this] { KizuReadClick(); });
    connect(m_ui.write, &QPushButton::clicked, this, [this] { KizuWriteClick(); });
    connect(m_ui.vRev, &QCheckBox::toggled, this, [this](bool on) { VRevKFClick(on); });
}

void KizuPage::decode()
{
    Trans_end_kizu();
}

void KizuPage::cancelled()
{
    // A lost reply must not lock the page for the rest of the run.
    EepReadActive = false;
    DataWriteArmed = false;
    DataWriteReady = false;
    m_ctx.seq.SendSuppressed = false;
    // A Defect Read whose reply never comes would otherwise leave the button disabled.
    if (m_ui.kizuRead)
        m_ui.kizuRead->setEnabled(true);
}

void KizuPage::left()
{
    cancelled();
}

void KizuPage::Trans_end_kizu()
{
    if (!ReplyAccepted(m_ctx))
        return;
    const FrameStore &f = m_ctx.frames();
    // Only replies to reads of the EEPROM table are handled here.
    if (f.cmd(1) != CLASS_READ || f.rep(2) != CODE_EEP_TABLE)
        return;
    if (f.rep(3) == SUB_PAIR_READ) {
        // Only the chain "EEP READ" started: a late reply after Cancel would
        // otherwise fill rows with their writes open and write them back.
        if (!EepReadActive)
            return;
        // EepReadActive is still true during the fill, even for the last row, so the change
        // handlers that the new texts fire send no writes.
        KizuEEPSet();
        // Rows are two words apart: 0x00C0 is "2A" and 0x00DC is "2O". After 0x00DC the address
        // becomes 0x00DE, which is past the last row, so the chain ends after fifteen replies.
        EepReadAddress += 2;
        if (EepReadAddress > defects::EEP_TABLE_LAST_ROW)
            EepReadActive = false;
        else
            KizuEEPRead();
    } else if (f.rep(3) == SUB_DETECTED) {
        KizuDetectSet();
    }
}

void KizuPage::KizuEEP_ReadClick()
{
    if (!m_ctx.Trans_chk())
        return;
    EepReadActive = true;
    EepReadAddress = defects::EEP_TABLE_FIRST;
    KizuEEPRead();
}

void KizuPage::KizuEEPRead()
{
    m_ctx.followUp({CLASS_READ, CODE_EEP_TABLE, SUB_PAIR_READ, HighByte(unsigned(EepReadAddress)),
                    LowByte(unsigned(EepReadAddress))});
}

void KizuPage::KizuEEPSet()
{
    const FrameStore &f = m_ctx.frames();
    // The row comes from the address echoed in the reply, not from EepReadAddress. An address
    // outside the table fills nothing.
    const int row = defects::EepRowOf(f.repWord(4));
    if (row < 0)
        return;
    const auto vWord = std::uint16_t(f.repWord(8));
    const defects::DefectSlot slot = defects::UnpackSlot(std::uint16_t(f.repWord(6)), vWord);
    const Row &r = m_ui.rows[std::size_t(row)];
    if (r.h)
        r.h->setText(HexWordText(slot.h));
    if (r.v)
        r.v->setText(HexWordText(slot.v));
    if (r.on)
        r.on->setChecked(slot.on);
    if (r.f)
        r.f->setChecked(slot.fix);
    if (r.r)
        r.r->setChecked(slot.rev);
    if (row != defects::SLOT_COUNT - 1)
        return;
    // The "2O" V word carries the cursor selection; selecting it sends it as a click does.
    const int selection = defects::CursorSelection(vWord);
    // A selection of 0 checks C_OFF, and n checks row n-1's button; for example, 3 checks "2C".
    QRadioButton *button = selection == 0 ? m_ui.coff : m_ui.rows[std::size_t(selection - 1)].c;
    if (button)
        button->setChecked(true);
}

void KizuPage::Kizu_Write(int row)
{
    if (!m_ctx.Trans_chk())
        return;
    // While the write is armed but not ready, the H text has just been copied, so nothing is sent
    // and the row never goes out with its old V text.
    if (DataWriteArmed) {
        // A Data Write: its H text came first, the write goes with its V text.
        if (DataWriteReady) {
            DataWriteArmed = false;
            DataWriteReady = false;
            sendRow(row);
        }
        return;
    }
    const Row &r = m_ui.rows[std::size_t(row)];
    // A partly typed row such as "01A" sends nothing, while "01A3" sends. Each checkbox toggle
    // also resends the whole row once both texts are complete.
    if (!r.h || !r.v || r.h->text().size() != 4 || r.v->text().size() != 4 || EepReadActive)
        return;
    sendRow(row);
}

void KizuPage::sendRow(int row)
{
    const Row &r = m_ui.rows[std::size_t(row)];
    // A text that is not hexadecimal reads as all ones, kept within its field.
    const std::uint16_t h = defects::PackH(std::uint16_t(HexText(r.h->text())));
    const std::uint16_t v = defects::PackV(std::uint16_t(HexText(r.v->text())), r.on && r.on->isChecked(),
                                           r.f && r.f->isChecked(), r.r && r.r->isChecked());
    const std::uint16_t address = defects::EepHAddress(row);
    m_ctx.send({CLASS_WRITE, CODE_EEP_TABLE, SUB_PAIR_WRITE, HighByte(address), LowByte(address), HighByte(h), LowByte(h), HighByte(v), LowByte(v)});
}

void KizuPage::Cur_Write(int selection)
{
    m_ctx.followUp({CLASS_WRITE, CODE_EEP_TABLE, SUB_CURSOR, std::uint8_t(selection)});
}

void KizuPage::KizuReadClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The button stays disabled until KizuDetectSet or cancelled enables it again, so only one
    // Defect Read waits at a time.
    if (m_ui.kizuRead)
        m_ui.kizuRead->setEnabled(false);
    m_ctx.send({CLASS_READ, CODE_EEP_TABLE, SUB_DETECTED});
}

void KizuPage::KizuDetectSet()
{
    const FrameStore &f = m_ctx.frames();
    // Reply offsets 4 and 6 hold the even-line X and Y, and offsets 10 and 12 hold the odd-line X
    // and Y.
    const int at[] = {4, 6, 10, 12};
    for (int i = 0; i < 4; ++i)
        if (m_ui.kin[i])
            m_ui.kin[i]->setText(HexWordText(unsigned(f.repWord(at[i]))));
    if (m_ui.kizuRead)
        m_ui.kizuRead->setEnabled(true);
}

void KizuPage::KizuWriteClick()
{
    // Both combos start at index -1, so nothing happens until the user has picked both a row and a
    // line.
    if (!m_ui.address || !m_ui.line || m_ui.address->currentIndex() < 0 || m_ui.line->currentIndex() < 0)
        return;
    const int target = m_ui.address->currentIndex();
    const int line = m_ui.line->currentIndex();
    if (target >= defects::SLOT_COUNT || line > 1)
        return;
    QLineEdit *x = m_ui.kin[line == 0 ? 0 : 2];
    QLineEdit *y = m_ui.kin[line == 0 ? 1 : 3];
    const Row &r = m_ui.rows[std::size_t(target)];
    if (!x || !y || !r.h || !r.v)
        return;
    // The order matters. Arming before the H copy holds that change back, and setting Ready just
    // before the V copy lets the V change send the pair.
    DataWriteArmed = true;
    r.h->setText(x->text());
    DataWriteReady = true;
    r.v->setText(y->text());
    // The V text was already the one copied: no change ran the write, yet the
    // user asked for the pair to be written.
    if (DataWriteArmed) {
        DataWriteArmed = false;
        DataWriteReady = false;
        if (m_ctx.Trans_chk())
            sendRow(target);
    }
    // Both flags end up clear on every path.
    DataWriteArmed = false;
    DataWriteReady = false;
}

void KizuPage::VRevKFClick(bool ticked)
{
    // Sends 1 when ticked and 0 when not.
    m_ctx.followUp({CLASS_WRITE, CODE_REVERSE, SUB_V_REVERSE, std::uint8_t(ticked ? 1 : 0)});
}

} // namespace h7q8
