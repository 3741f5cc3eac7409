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
    const std::pair<const char *, void (CcdDefectPage::*)()> buttons[] = {
        {"kizu_start", &CcdDefectPage::kizu_startClick},
        {"kizu_next", &CcdDefectPage::kizu_nextClick},
        {"kizu_retry", &CcdDefectPage::kizu_retryClick},
    };
    for (const auto &[name, handler] : buttons)
        if (auto *b = ctl<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    m_rtn = ctl<RadioGroup>("kizu_rtn");
    m_rtnX = ctl<QLineEdit>("kizu_rtn_x");
    m_rtnY = ctl<QLineEdit>("kizu_rtn_y");
    m_rtnFix = ctl<QCheckBox>("kizu_rtn_fix");
    m_rtnRev = ctl<QCheckBox>("kizu_rtn_rev");
    if (auto *adjust = ctl<RadioGroup>("AdjustSet"))
        connect(adjust, &RadioGroup::itemIndexChanged, this, [this](int i) { AdjustSetClick(i); });
}

void CcdDefectPage::CheckClear()
{
    m_ctx.seq.SendSuppressed = true;
    for (const Row &row : m_rows)
        for (QCheckBox *b : {row.on, row.fix, row.rev})
            if (b)
                b->setChecked(false);
    // Also the way out of a table read whose last page never came.
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::kizu_startClick()
{
    CheckClear();
    if (!m_ctx.Trans_chk())
        return;
    if (m_rtn)
        m_rtn->setItemIndex(-1);
    const auto *resolution = m_ctx.ctl<QLabel>(QStringLiteral("Resolution"));
    const auto *tv = m_ctx.ctl<QLabel>(QStringLiteral("TV"));
    const auto [h, v] = defects::SearchStartValues(resolution ? resolution->text() : QString(),
                                                   tv ? tv->text() : QString());
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_START, 0x00, 0x01, HighByte(h), LowByte(h), HighByte(v), LowByte(v)});
}

void CcdDefectPage::kizu_nextClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (m_rtn)
        m_rtn->setItemIndex(-1);
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_NEXT});
}

void CcdDefectPage::kizu_retryClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (m_rtn)
        m_rtn->setItemIndex(-1);
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_RETRY});
}

void CcdDefectPage::AdjustSetClick(int index)
{
    if (index < 0 || !m_ctx.Trans_chk())
        return;
    m_ctx.send({CLASS_WRITE, CODE_EEP_TABLE, SUB_ADJUST_SET, std::uint8_t(index)});
}

void CcdDefectPage::decodeFind()
{
    const FrameStore &f = m_ctx.frames();
    m_ctx.seq.SendSuppressed = true;
    // Any code past "Success" reads as "Not found".
    if (m_rtn)
        m_rtn->setItemIndex(f.rep(4));
    const int slotNumber = f.rep(5);
    if (m_select)
        m_select->setItemIndex(slotNumber == 0 ? -1 : std::min(slotNumber, defects::SLOT_COUNT) - 1);
    if (m_rtnX)
        m_rtnX->setText(HexWordText(unsigned(f.repWord(6))));
    if (m_rtnY)
        m_rtnY->setText(HexWordText(unsigned(f.repWord(8))));
    if (m_rtnFix)
        m_rtnFix->setChecked(f.rep(10) != 0);
    if (m_rtnRev)
        m_rtnRev->setChecked(f.rep(11) != 0);
    // The cursor goes onto the find; the marker follows at the end of the dispatch.
    if (m_ax && m_rtnX)
        m_ax->setText(m_rtnX->text());
    if (m_ay && m_rtnY)
        m_ay->setText(m_rtnY->text());
    kizu_disp_set();
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::kizu_disp_set()
{
    const int s = selectedSlot();
    if (s < 0)
        return;
    const Row &row = m_rows[std::size_t(s)];
    if (row.on)
        row.on->setChecked(true);
    if (row.x && m_ax)
        row.x->setText(m_ax->text());
    if (row.y && m_ay)
        row.y->setText(m_ay->text());
    if (row.fix && m_rtnFix)
        row.fix->setChecked(m_rtnFix->isChecked());
    if (row.rev && m_rtnRev)
        row.rev->setChecked(m_rtnRev->isChecked());
}

} // namespace h7q8
