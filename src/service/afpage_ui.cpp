// Construction of the AF page: Panel8 with the sample kind, the five buttons,
// the column headings over the list, and the saved file's name.

#include "afpage.h"

#include "../pages/pagekit.h"
#include "../ui/controls.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace h7q8 {

void BuildAfPage(QWidget *sheet)
{
    using namespace kit;
    auto *panel = new QWidget(sheet);
    panel->setObjectName(QStringLiteral("Panel8"));
    panel->setGeometry(0, 0, 712, 466);

    auto *sel = radio(panel, "af_sel", QStringLiteral("SMP Select"),
                      {QStringLiteral("AF , Focus"), QStringLiteral("AF Only")}, {8, 8, 150, 64}, 1);
    sel->setItemIndex(0);

    struct ButtonRow {
        const char *name;
        const char *caption;
    };
    constexpr ButtonRow BUTTONS[] = {
        {"af_1tim", "1time"},   {"af_smp_start", "SMP Start"}, {"af_smp_stop", "SMP Stop"},
        {"af_clear", "Clear"}, {"af_save", "Save"},
    };
    int y = 84;
    for (const ButtonRow &b : BUTTONS) {
        button(panel, b.name, QString::fromLatin1(b.caption), {8, y, 150, 28});
        y += 36;
    }

    // The list is fixed-pitch so that its fields stand under their headings.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    struct Heading {
        const char *name;
        const char *text;
        int x;
    };
    constexpr Heading HEADINGS[] = {
        {"Label9", "ra_afo_dat[1] ", 172},
        {"Label90", "ra_afo_dat[2] ", 262},
        {"Label91", "ra_afo_dat[3] ", 352},
        {"Label92", "FOCUS", 442},
    };
    for (const Heading &h : HEADINGS)
        label(panel, h.name, QString::fromLatin1(h.text), {h.x, 8, 90, 18});

    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("Memo2"));
    memo->setFont(fixed);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setGeometry(168, 28, 536, 400);

    auto *fname = label(panel, "af_fname", QString(12, u' '), {168, 436, 536, 20});
    fname->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace h7q8
