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

// Lays out the page at fixed positions and returns the controls; every widget is a child of the
// panel, and the panel of `sheet`, so Qt deletes them with it.
CopyControls BuildCopyPage(QWidget *sheet)
{
    CopyControls ui;
    using namespace kit;
    auto *panel = new QWidget(sheet);
    panel->setObjectName(QStringLiteral("Panel7"));
    panel->setGeometry(0, 0, 712, 466);

    // `made` is a reference into `ui`, so the loop's assignment fills the CopyControls fields
    // directly.
    struct ButtonRow {
        const char *name;
        const char *caption;
        QPushButton *&made;
    };
    const ButtonRow buttons[] = {
        {"CtopOK2", "Camera->PC", ui.ctop},
        {"ptocOk", "PC->Camera(Single)", ui.ptoc},
        {"ptocOk2", "PC->Camera(Batch)", ui.ptoc2},
    };
    // The buttons stack 44 pixels apart at y 40, 84 and 128, so the check box at y 88 sits beside
    // the second button.
    int y = 40;
    for (const ButtonRow &b : buttons) {
        b.made = button(panel, b.name, QString::fromLatin1(b.caption), {40, y, 160, 30});
        y += 44;
    }
    // The block copy is complete but not offered.
    ui.ptoc2->hide();

    ui.same = check(panel, "Same", QStringLiteral("Same File Name"), {230, 88, 160, 22});

    label(panel, "Label33", QStringLiteral("File Name"), {40, 190, 80, 20});
    ui.fname = label(panel, "Copyfname2", QStringLiteral("Copyfname"), {120, 188, 550, 24});
    ui.fname->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui.fname->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ui.caption = label(panel, "Label35", QStringLiteral("Label35"), {40, 230, 300, 20});
    ui.progress = new QProgressBar(panel);
    ui.progress->setObjectName(QStringLiteral("ProgressBar3"));
    // This range of 0 to 1024 is the word count of a Camera->PC copy; each start sets its own
    // maximum.
    ui.progress->setRange(0, 1024);
    ui.progress->setValue(0);
    ui.progress->setTextVisible(false);
    ui.progress->setGeometry(40, 256, 630, 22);

    ui.complete = label(panel, "complete2", QStringLiteral("Complete"), {40, 290, 160, 24});
    QFont big = ui.complete->font();
    big.setPixelSize(18);
    big.setBold(true);
    ui.complete->setFont(big);
    ui.complete->hide();

    ui.select = radio(panel, "Copy_select", QStringLiteral("Copy_select"),
                      {QStringLiteral("ctop"), QStringLiteral("ptoc(Single)"),
                       QStringLiteral("ptoc(batch)")},
                      {420, 30, 250, 40});
    // The selector is never shown or clicked: it only holds the running mode as its item index,
    // which CopyPage::mode reads.
    ui.select->hide();
    ui.select->setEnabled(false);
    return ui;
}

} // namespace h7q8
