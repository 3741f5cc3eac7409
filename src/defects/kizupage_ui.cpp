// The Kizu page's controls: the "Defect Position" grid of fifteen rows built
// from one row description, the detected positions and the Data Write choice.

#include "kizupage.h"

#include "../pages/pagekit.h"
#include "defectwords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace h7q8 {

namespace {

// A radio button with an objectName and a fixed geometry but no text; the caption row labels it.
QRadioButton *radioButton(QWidget *parent, const QString &name, QRect geometry)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

void buildGrid(QWidget *panel, KizuControls &ui)
{
    QGroupBox *grid = kit::group(panel, "GroupBox16", QStringLiteral("Defect Position"), {6, 4, 360, 450});
    // Columns: H, V, ON, F, R, C, C_OFF.
    const int x[] = {36, 92, 152, 180, 206, 232, 262};
    const char *captions[] = {"H", "V", "ON", "F", "R", "C", "C_OFF"};
    for (int c = 0; c < 7; ++c)
        kit::label(grid, nullptr, QString::fromLatin1(captions[c]), {x[c], 16, c < 2 ? 50 : 40, 16});
    // QButtonGroup is exclusive by default, so one button among the fifteen row buttons and C_OFF
    // is checked at a time. The ids equal the selection values that Cur_Write sends: row k is k+1
    // and C_OFF is 0.
    auto *cursor = new QButtonGroup(grid);
    cursor->setObjectName(QStringLiteral("KizuCursorGroup"));
    for (int k = 0; k < defects::SLOT_COUNT; ++k) {
        const QString letter(defects::SlotLetter(k));
        // Rows are 25 pixels apart, so "2A" sits at y 34 and "2O" at y 384, which leaves room for
        // EEP READ at y 414 below them.
        const int y = 34 + k * 25;
        kit::label(grid, nullptr, QStringLiteral("2") + letter, {10, y, 26, 20});
        // The objectName is the letter followed by the column; for example, slot 1 "B" with "ON"
        // gives "BON", as KizuRowControls lists.
        auto name = [&letter](const char *column) { return (letter + QLatin1String(column)).toLatin1(); };
        KizuRowControls &row = ui.rows[std::size_t(k)];
        row.h = kit::edit(grid, name("H").constData(), 4, {x[0], y, 50, 20});
        row.v = kit::edit(grid, name("V").constData(), 4, {x[1], y, 50, 20});
        row.on = kit::check(grid, name("ON").constData(), QString(), {x[2] + 2, y, 20, 20});
        row.f = kit::check(grid, name("F").constData(), QString(), {x[3], y, 20, 20});
        row.r = kit::check(grid, name("R").constData(), QString(), {x[4], y, 20, 20});
        row.c = radioButton(grid, letter + QStringLiteral("C"), {x[5], y, 20, 20});
        cursor->addButton(row.c, k + 1);
    }
    // C_OFF sits in its own caption column at the height of row "2A".
    ui.coff = radioButton(grid, QStringLiteral("COFF"), {x[6] + 8, 34, 20, 20});
    cursor->addButton(ui.coff, 0);
    ui.eepRead = kit::button(grid, "KizuEEP_Read", QStringLiteral("EEP READ"), {10, 414, 100, 26});
}

void buildDetected(QWidget *panel, KizuControls &ui)
{
    QGroupBox *read = kit::group(panel, nullptr, QStringLiteral("Detected Position"), {376, 4, 330, 132});
    ui.kizuRead = kit::button(read, "KizuRead", QStringLiteral("Defect Read"), {10, 20, 100, 26});
    kit::label(read, nullptr, QStringLiteral("Even"), {40, 56, 60, 16});
    kit::label(read, nullptr, QStringLiteral("Odd"), {110, 56, 60, 16});
    kit::label(read, nullptr, QStringLiteral("X"), {12, 74, 20, 20});
    kit::label(read, nullptr, QStringLiteral("Y"), {12, 100, 20, 20});
    const char *names[] = {"kin_x1", "kin_y1", "kin_x2", "kin_y2"};
    for (int i = 0; i < 4; ++i) {
        // i / 2 picks the column (Even at x 40, Odd at x 110) and i % 2 picks the line (X at y 74,
        // Y at y 100). For example, i = 3 gives kin_y2 at (110, 100).
        QLineEdit *e = ui.kin[std::size_t(i)] =
            kit::edit(read, names[i], 4, {40 + 70 * (i / 2), 74 + 26 * (i % 2), 60, 20}, true);
        e->setText(QStringLiteral("0000"));
    }

    QGroupBox *write = kit::group(panel, nullptr, QStringLiteral("Data Write"), {376, 144, 330, 60});
    QStringList rows;
    for (int k = 0; k < defects::SLOT_COUNT; ++k)
        rows << QStringLiteral("2") + defects::SlotLetter(k);
    QComboBox *address = ui.address = kit::combo(write, "KizuAddress", rows, {10, 24, 90, 22});
    address->setPlaceholderText(QStringLiteral("Address"));
    // With index -1 only the placeholder shows. KizuWriteClick does nothing while either combo is
    // still at -1.
    address->setCurrentIndex(-1);
    // Index 0 is Even and index 1 is Odd, the values that KizuWriteClick maps to the two kin
    // pairs.
    QComboBox *line = ui.line = kit::combo(write, "KizuLine", {QStringLiteral("Even"), QStringLiteral("Odd")}, {110, 24, 90, 22});
    line->setPlaceholderText(QStringLiteral("Line"));
    line->setCurrentIndex(-1);
    ui.write = kit::button(write, "KizuWrite", QStringLiteral("Data Write"), {214, 22, 100, 26});

    // VRev sits directly on the panel, outside both group boxes.
    ui.vRev = kit::check(panel, "VRevKF", QStringLiteral("VRev"), {386, 216, 80, 20});
}

} // namespace

KizuControls BuildKizuPanel(QWidget *sheet)
{
    KizuControls ui;
    // The panel's parent is the sheet, so Qt deletes it and all its controls with the sheet;
    // KizuControls only holds plain pointers to them.
    auto *panel6 = new QWidget(sheet);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setGeometry(0, 0, 712, 466);
    kit::compactStyle(panel6);
    buildGrid(panel6, ui);
    buildDetected(panel6, ui);
    return ui;
}

} // namespace h7q8
