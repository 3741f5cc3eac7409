// The CCD Defect page's "Auto" group: the camera's own defect search started,
// stepped and retried from here, each find landing in the slot the camera
// named, and the "Adjust Set" switch.

#include "ccddefectpage.h"

#include "../link/frame.h"
#include "../pages/pagekit.h"
#include "../ui/controls.h"
#include "defectcodes.h"
#include "defectwords.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace h7q8 {

using namespace defectcodes;

void CcdDefectPage::installSearch()
{
    const std::pair<QPushButton *, void (CcdDefectPage::*)()> buttons[] = {
        {m_ui.start, &CcdDefectPage::kizu_startClick},
        {m_ui.next, &CcdDefectPage::kizu_nextClick},
        {m_ui.retry, &CcdDefectPage::kizu_retryClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    connect(m_ui.adjustSet, &RadioGroup::itemIndexChanged, this, [this](int i) { AdjustSetClick(i); });
}

void CcdDefectPage::CheckClear()
{
    // The unticking is done under suppression, so it is not sent back to the camera as box writes.
    m_ctx.seq.SendSuppressed = true;
    for (const Row &row : m_ui.rows)
        for (QCheckBox *b : {row.on, row.fix, row.rev})
            if (b)
                b->setChecked(false);
    // Also the way out of a table read whose last page never came.
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::kizu_startClick()
{
    // The boxes are cleared before the Trans_chk test, so a refused Start still clears the table
    // and releases suppression.
    CheckClear();
    if (!m_ctx.Trans_chk())
        return;
    // The return code stays blank until this search's reply fills it in.
    if (m_ui.rtn)
        m_ui.rtn->setItemIndex(-1);
    const auto *resolution = m_ctx.ctl<QLabel>(QStringLiteral("Resolution"));
    const auto *tv = m_ctx.ctl<QLabel>(QStringLiteral("TV"));
    // The Resolution and TV labels are looked up by name. A missing label gives an empty string,
    // which matches neither "Hi-Resolution" nor "NTSC", so the pair {0x000B, 0x0007} is used.
    const auto [h, v] = defects::SearchStartValues(resolution ? resolution->text() : QString(),
                                                   tv ? tv->text() : QString());
    // Both start values go out high byte first.
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_START, 0x00, 0x01, HighByte(h), LowByte(h), HighByte(v), LowByte(v)});
}

void CcdDefectPage::kizu_nextClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (m_ui.rtn)
        m_ui.rtn->setItemIndex(-1);
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_NEXT});
}

void CcdDefectPage::kizu_retryClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (m_ui.rtn)
        m_ui.rtn->setItemIndex(-1);
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_RETRY});
}

void CcdDefectPage::AdjustSetClick(int index)
{
    // With no Adjust Set item selected (-1), nothing is sent.
    if (index < 0 || !m_ctx.Trans_chk())
        return;
    m_ctx.send({CLASS_WRITE, CODE_EEP_TABLE, SUB_ADJUST_SET, std::uint8_t(index)});
}

void CcdDefectPage::decodeFind()
{
    const FrameStore &f = m_ctx.frames();
    // Everything this find changes, including the ON box that kizu_disp_set() ticks, stays on the
    // screen and is not written back to the camera.
    m_ctx.seq.SendSuppressed = true;
    // Any code past "Success" reads as "Not found".
    if (m_ui.rtn)
        m_ui.rtn->setItemIndex(f.rep(4));
    const int slotNumber = f.rep(5);
    // The camera names slots from 1. Byte 5 = 3 selects index 2 (slot C), 0 clears the selection,
    // and any value past the slot count selects the last slot.
    if (m_ui.select)
        m_ui.select->setItemIndex(slotNumber == 0 ? -1 : std::min(slotNumber, defects::SLOT_COUNT) - 1);
    // The find's X is in bytes 6–7 and its Y in bytes 8–9; FIX and REV are in bytes 10 and 11.
    if (m_ui.rtnX)
        m_ui.rtnX->setText(HexWordText(unsigned(f.repWord(6))));
    if (m_ui.rtnY)
        m_ui.rtnY->setText(HexWordText(unsigned(f.repWord(8))));
    if (m_ui.rtnFix)
        m_ui.rtnFix->setChecked(f.rep(10) != 0);
    if (m_ui.rtnRev)
        m_ui.rtnRev->setChecked(f.rep(11) != 0);
    // The cursor goes onto the find; the marker follows at the end of the dispatch.
    if (m_ui.ax && m_ui.rtnX)
        m_ui.ax->setText(m_ui.rtnX->text());
    if (m_ui.ay && m_ui.rtnY)
        m_ui.ay->setText(m_ui.rtnY->text());
    // Copies the find into the selected slot's row while suppression is still on.
    kizu_disp_set();
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::kizu_disp_set()
{
    const int s = selectedSlot();
    // When the find named no slot, no row changes, and the cursor fields keep the find's position.
    if (s < 0)
        return;
    const Row &row = m_ui.rows[std::size_t(s)];
    if (row.on)
        row.on->setChecked(true);
    if (row.x && m_ui.ax)
        row.x->setText(m_ui.ax->text());
    if (row.y && m_ui.ay)
        row.y->setText(m_ui.ay->text());
    if (row.fix && m_ui.rtnFix)
        row.fix->setChecked(m_ui.rtnFix->isChecked());
    if (row.rev && m_ui.rtnRev)
        row.rev->setChecked(m_ui.rtnRev->isChecked());
}

} // namespace h7q8
