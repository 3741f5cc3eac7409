/*
 * Holds the window's page table: one row per page with its kind, sheet and caption names, the
 * panel its loads disable, where its tab shows, and a factory that builds the page on a
 * PageContext. PageTable() hands the rows out as a span over a static array, so they stay valid
 * for the whole run.
 */
#include "pagetable.h"

#include "../defects/ccddefectpage.h"
#include "../defects/kizupage.h"
#include "../pages/easy2page.h"
#include "../pages/easypage.h"
#include "../pages/linepage.h"
#include "../pages/panelpage.h"
#include "../service/afpage.h"
#include "../service/copypage.h"
#include "../service/debugpage.h"

namespace h7q8 {

namespace {

template <class P> Page *make(PageContext &ctx, QObject *parent)
{
    return new P(ctx, parent);
}

// The panel name is a template argument, so it must be an array with linkage such as PANEL2 below,
// not a string literal.
template <const char *panel> Page *makePanel(PageContext &ctx, QObject *parent)
{
    return new PanelPage(ctx, panel, parent);
}

constexpr char PANEL2[] = "Panel2", PANEL6[] = "Panel6", PANEL7[] = "Panel7";

// On the CCD Defect page loads disable the hidden timing and colour panel
// Panel3, not the page's defect panels.
constexpr PageRow PAGES[] = {
    {PageCcdDefect, "TabSheet1", "CCD Defect", "Panel3", false, true, make<CcdDefectPage>},
    {PageDebug, "TabSheet2", "Debug", "Panel2", false, true, make<DebugPage>},
    {PageKizu, "TabSheet5", "Kizu", "Panel6", false, true, make<KizuPage>},
    {PageCopy, "CopySheet", "Copy", "Panel7", false, true, make<CopyPage>},
    {PageEasy, "TabSheet3", "Easy", "Panel4", true, true, make<EasyPage>},
    {PageLine, "TabSheet4", "Line", "Panel5", false, true, make<LinePage>},
    {PageEasy2, "TabSheet6", "Easy2", nullptr, true, true, make<Easy2Page>},
    {PageAF, "TabSheet7", "AF", nullptr, false, false, make<AfPage>, "AF1"},
};
// Fails the build when the row count and PAGE_COUNT differ.
static_assert(std::size(PAGES) == PAGE_COUNT);

} // namespace

std::span<const PageRow> PageTable()
{
    return PAGES;
}

} // namespace h7q8
