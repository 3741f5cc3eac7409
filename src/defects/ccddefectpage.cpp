/*
 * Sets up the CCD Defect page and reads the camera's working defect table into the Manual group's
 * rows. build() creates the timing controls and the defect panel, and install() wires them, so
 * install() must come after build(). "Load" sends a read of table page 0. Each reply reaches
 * decode() and then Trans_end_at_kizu(), which passes table pages to decodeTablePage() and search
 * finds to decodeFind(). Each accepted page asks for the next one. The read holds SendSuppressed
 * and m_tableRead from the first request until the last page arrives, or until cancelled() or
 * left() releases them.
 */
#include "ccddefectpage.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../pages/pagekit.h"
#include "../pages/timingpanel.h"
#include "../ui/controls.h"
#include "defectcodes.h"
#include "defectwords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

using namespace defectcodes;

CcdDefectPage::CcdDefectPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("CcdDefectPage"));
}

void CcdDefectPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_timingControls = BuildTimingPanel(sheet);
    m_ui = BuildCcdDefectPanel(sheet);
}

void CcdDefectPage::install()
{
    // The TimingPanel wraps the controls build() made, and the install steps connect m_ui's
    // widgets, so both need build() to have run.
    m_timing = new TimingPanel(m_ctx, m_timingControls, this);
    installTable();
    installSearch();
    installCursor();
}

void CcdDefectPage::installTable()
{
    connect(m_ui.load, &QPushButton::clicked, this, [this] { kizu_loadClick(); });
}

void CcdDefectPage::decode()
{
    Trans_end_at_kizu();
}

void CcdDefectPage::cancelled()
{
    // A lost reply must not leave the whole tool silenced.
    m_tableRead = false;
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::left()
{
    // Leaving the page drops any table read still in flight, just as a cancel does.
    cancelled();
}

void CcdDefectPage::kizu_loadClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Suppression stays on across all the table pages, not just this request, and is released only
    // after the last page or by cancelled().
    m_ctx.seq.SendSuppressed = true;
    m_tableRead = true;
    m_ctx.send({CLASS_READ, CODE_DEFECT_TABLE, TABLE_PAGE_0});
}

void CcdDefectPage::Trans_end_at_kizu()
{
    if (!ReplyAccepted(m_ctx))
        return;
    const FrameStore &f = m_ctx.frames();
    // Only replies with the defect-table code are handled here; replies with any other code fall
    // through untouched.
    if (f.rep(2) != CODE_DEFECT_TABLE)
        return;
    if (f.cmd(1) == CLASS_READ) {
        // A page reply carries 0x40 plus the page number, so 0x43 gives page 3. The range check
        // drops other sub-codes, and m_tableRead drops a page that arrives after Cancel.
        const int page = f.rep(3) - TABLE_PAGE_0;
        if (page >= 0 && page < defects::TABLE_PAGES && m_tableRead)
            decodeTablePage(page);
    } else if (f.cmd(1) == CLASS_WRITE && IsSearchReply(f.rep(3))) {
        decodeFind();
    }
}

void CcdDefectPage::decodeTablePage(int page)
{
    const FrameStore &f = m_ctx.frames();
    // The boxes change under suppression: what the camera reports is not sent back.
    m_ctx.seq.SendSuppressed = true;
    for (int i = 0; i < defects::WORDS_PER_PAGE; ++i) {
        // Words start at reply byte 4, two bytes each: i = 0 reads bytes 4 and 5, i = 1 reads
        // bytes 6 and 7. w is the word's index in the whole table, and it decides the slot and the
        // kind of word.
        const int w = page * defects::WORDS_PER_PAGE + i;
        const auto word = std::uint16_t(f.repWord(4 + 2 * i));
        const Row &row = m_ui.rows[std::size_t(defects::SlotOfWord(w))];
        // An H word is unpacked as the h half with an empty v, so only slot.h is used. A V word
        // gives the v position and the ON, FIX and REV flags.
        const defects::DefectSlot slot = defects::IsHWord(w) ? defects::UnpackSlot(word, 0)
                                                             : defects::UnpackSlot(0, word);
        if (defects::IsHWord(w)) {
            if (row.x)
                row.x->setText(HexWordText(slot.h));
            continue;
        }
        if (row.on)
            row.on->setChecked(slot.on);
        if (row.fix)
            row.fix->setChecked(slot.fix);
        if (row.rev)
            row.rev->setChecked(slot.rev);
        if (row.y)
            row.y->setText(HexWordText(slot.v));
    }
    // Each accepted page requests the next one, so the chain runs by itself up to the last page.
    if (page + 1 < defects::TABLE_PAGES) {
        m_ctx.send({CLASS_READ, CODE_DEFECT_TABLE, std::uint8_t(TABLE_PAGE_0 + page + 1)});
        return;
    }
    // Only the last page ends the read and lets edits be sent again.
    m_tableRead = false;
    m_ctx.seq.SendSuppressed = false;
}

} // namespace h7q8
