// Construction of the Copy page: Panel7 with the three start buttons, the
// file-name field, the progress bar and the hidden mode selector.

#include "copypage.h"

#include "../pages/pagekit.h"
#include "../ui/controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace h7q8 {

void BuildCopyPage(QWidget *sheet)
{
    using namespace kit;
    auto *panel = new QWidget(sheet);
    panel->setObjectName(QStringLiteral("Panel7"));
    panel->setGeometry(0, 0, 712, 466);

    struct ButtonRow {
        const char *name;
        const char *caption;
        bool offered;
    };
    constexpr ButtonRow BUTTONS[] = {
        {"CtopOK2", "Camera->PC", true},
        {"ptocOk", "PC->Camera(Single)", true},
        {"ptocOk2", "PC->Camera(Batch)", false}, // complete but not offered
    };
    int y = 40;
    for (const ButtonRow &b : BUTTONS) {
        QPushButton *made = button(panel, b.name, QString::fromLatin1(b.caption), {40, y, 160, 30});
        if (!b.offered)
            made->hide();
        y += 44;
    }

    check(panel, "Same", QStringLiteral("Same File Name"), {230, 88, 160, 22});

    label(panel, "Label33", QStringLiteral("File Name"), {40, 190, 80, 20});
    auto *fname = label(panel, "Copyfname2", QStringLiteral("Copyfname"), {120, 188, 550, 24});
    fname->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fname->setTextInteractionFlags(Qt::TextSelectableByMouse);

    label(panel, "Label35", QStringLiteral("Label35"), {40, 230, 300, 20});
    auto *progress = new QProgressBar(panel);
    progress->setObjectName(QStringLiteral("ProgressBar3"));
    progress->setRange(0, 1024);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setGeometry(40, 256, 630, 22);

    auto *complete = label(panel, "complete2", QStringLiteral("Complete"), {40, 290, 160, 24});
    QFont big = complete->font();
    big.setPixelSize(18);
    big.setBold(true);
    complete->setFont(big);
    complete->hide();

    auto *select = radio(panel, "Copy_select", QStringLiteral("Copy_select"),
                         {QStringLiteral("ctop"), QStringLiteral("ptoc(Single)"),
                          QStringLiteral("ptoc(batch)")},
                         {420, 30, 250, 40});
    select->hide();
    select->setEnabled(false);
}

} // namespace h7q8
