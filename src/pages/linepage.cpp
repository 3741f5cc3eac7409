#include "linepage.h"

namespace h7q8 {

LinePage::LinePage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("LinePage"));
}

void LinePage::build(QWidget *sheet)
{
    setSheet(sheet);
    auto *panel5 = new QWidget(sheet);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->setGeometry(0, 0, 712, 466);
}

LoadCommand LinePage::loadStep(int step, QString &error)
{
    if (step < 2)
        return PageLoad::loadStep(step, error);
    return command({0x31, std::uint8_t(step == 2 ? 0x53 : 0x5B)});
}

} // namespace h7q8
