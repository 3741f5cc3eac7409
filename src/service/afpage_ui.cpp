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

AfControls BuildAfPage(QWidget *sheet)
{
    AfControls ui;
    using namespace kit;
    auto *panel = new QWidget(sheet);
    panel->setObjectName(QStringLiteral("Panel8"));
    panel->setGeometry(0, 0, 712, 466);

    ui.sel = radio(panel, "af_sel", QStringLiteral("SMP Select"),
                   {QStringLiteral("AF , Focus"), QStringLiteral("AF Only")}, {8, 8, 150, 64}, 1);
    // Item 0 is "AF , Focus", which matches SAMPLE_CODES[0].
    ui.sel->setItemIndex(0);

    struct ButtonRow {
        const char *name;
        const char *caption;
        // `made` is a reference to the AfControls member, so assigning through it fills `ui`
        // directly.
        QPushButton *&made;
    };
    const ButtonRow buttons[] = {
        {"af_1tim", "1time", ui.oneTime}, {"af_smp_start", "SMP Start", ui.start},
        {"af_smp_stop", "SMP Stop", ui.stop}, {"af_clear", "Clear", ui.clear},
        {"af_save", "Save", ui.save},
    };
    // The five buttons are 28 high and start 36 apart, at y 84, 120, 156, 192 and 228.
    int y = 84;
    for (const ButtonRow &b : buttons) {
        b.made = button(panel, b.name, QString::fromLatin1(b.caption), {8, y, 150, 28});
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
    // The headings start at x 172 and are 90 apart. They sit just right of the list's left edge at
    // x 168, over the fixed-pitch fields below them.
    constexpr Heading HEADINGS[] = {
        {"Label9", "ra_afo_dat[1] ", 172},
        {"Label90", "ra_afo_dat[2] ", 262},
        {"Label91", "ra_afo_dat[3] ", 352},
        {"Label92", "FOCUS", 442},
    };
    for (const Heading &h : HEADINGS)
        label(panel, h.name, QString::fromLatin1(h.text), {h.x, 8, 90, 18});

    ui.memo = new QPlainTextEdit(panel);
    ui.memo->setObjectName(QStringLiteral("Memo2"));
    ui.memo->setFont(fixed);
    ui.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no wrapping, each sample stays on a single line under the headings.
    ui.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui.memo->setGeometry(168, 28, 536, 400);

    // The file name label starts as twelve spaces and gets a path only after a save succeeds. Its
    // text can be selected with the mouse but not edited.
    ui.fname = label(panel, "af_fname", QString(12, u' '), {168, 436, 536, 20});
    ui.fname->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return ui;
}

} // namespace h7q8
