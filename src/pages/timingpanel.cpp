#include "timingpanel.h"

#include <QWidget>

namespace h7q8 {

QWidget *BuildTimingPanel(QWidget *sheet)
{
    auto *panel3 = new QWidget(sheet);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setGeometry(0, 0, 712, 200);
    panel3->hide();
    return panel3;
}

TimingPanel::TimingPanel(PageContext &ctx, QWidget *sheet, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_sheet(sheet)
{
}

} // namespace h7q8
