#include "ccddefectpage.h"

#include "../pages/timingpanel.h"

namespace h7q8 {

CcdDefectPage::CcdDefectPage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("CcdDefectPage"));
}

void CcdDefectPage::build(QWidget *sheet)
{
    setSheet(sheet);
    BuildTimingPanel(sheet);
}

void CcdDefectPage::install()
{
    m_timing = new TimingPanel(m_ctx, sheet(), this);
}

} // namespace h7q8
