// The CCD Defect page's defect panel: the working table in the "Manual" group
// with the slot selection and the cursor, the "Auto" group, "Adjust Set" and
// the sensor picture.

#include "ccddefectpage.h"

#include "../pages/pagekit.h"
#include "../ui/controls.h"
#include "defectwords.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace h7q8 {

namespace {

// The sensor area: an olive cross-hatch without outline.
class HatchPicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // White goes down first so the gaps in the hatch pattern show white rather than the parent's
    // background.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(rect(), QBrush(QColor(0x80, 0x80, 0x00), Qt::DiagCrossPattern));
    }
};

// The cursor marker: a small filled circle.
class Marker : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // The half-pixel inset keeps the antialiased one-pixel outline inside the 6×6 widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// Gives the one-letter lower-case prefix of the row object names, such as "c" in "c_fix".
QString lower(QChar c)
{
    return QString(c.toLower());
}

void buildTable(QGroupBox *manual, DefectControls &ui)
{
    // The x position of each column is shared by its caption and by the controls in that column.
    // The FIX and REV boxes sit 4 pixels further right.
    const int columns[] = {10, 62, 100, 140, 198};
    const char *captions[] = {"Defect", "FIX ", "REV ", "X ", "Y "};
    for (int c = 0; c < 5; ++c)
        kit::label(manual, nullptr, QString::fromLatin1(captions[c]), {columns[c], 14, 56, 16});
    // Rows are 24 pixels apart from y = 32. Slot 2, for example, sits at y = 80, has the letter
    // 'C' ('A' + 2), and gets the names Defect_C, c_fix, c_rev, c_x and c_y.
    for (int k = 0; k < defects::SLOT_COUNT; ++k) {
        const QChar letter = defects::SlotLetter(k);
        const int y = 32 + k * 24;
        // The names are held in QByteArrays so the constData() pointers passed to the builders
        // stay valid for this iteration.
        const QByteArray on = "Defect_" + QString(letter).toLatin1();
        const QByteArray fix = (lower(letter) + QStringLiteral("_fix")).toLatin1();
        const QByteArray rev = (lower(letter) + QStringLiteral("_rev")).toLatin1();
        const QByteArray x = (lower(letter) + QStringLiteral("_x")).toLatin1();
        const QByteArray yName = (lower(letter) + QStringLiteral("_y")).toLatin1();
        DefectRowControls &row = ui.rows[std::size_t(k)];
        row.on = kit::check(manual, on.constData(), QString(letter), {columns[0], y, 46, 20});
        row.fix = kit::check(manual, fix.constData(), QString(), {columns[1] + 4, y, 20, 20});
        row.rev = kit::check(manual, rev.constData(), QString(), {columns[2] + 4, y, 20, 20});
        row.x = kit::edit(manual, x.constData(), 4, {columns[3], y, 52, 20});
        row.y = kit::edit(manual, yName.constData(), 4, {columns[4], y, 52, 20});
        // The user cannot type into X and Y. They are filled only by the table read, kizu_xy_set
        // and kizu_disp_set.
        row.x->setEnabled(false);
        row.y->setEnabled(false);
    }
    // The Load button sits below the rows.
    ui.load = kit::button(manual, "kizu_load", QStringLiteral("Load"), {10, 404, 80, 26});
}

void buildCursor(QGroupBox *manual, DefectControls &ui)
{
    QStringList letters;
    for (int k = 0; k < defects::SLOT_COUNT; ++k)
        letters << QString(defects::SlotLetter(k));
    ui.select = kit::radio(manual, "Kizu_abc", QStringLiteral("Defect Select"), letters,
                           {262, 14, 198, 176}, 2);
    // The first slot starts out selected, so cursor positions have a slot to go to before any find
    // changes the selection.
    ui.select->setItemIndex(0);
    ui.cursorDisplay = kit::check(manual, "kizu_sel", QStringLiteral("Cursor Display"), {266, 196, 190, 20});
    kit::label(manual, nullptr, QStringLiteral("X"), {266, 224, 14, 20});
    // The cursor fields cannot be typed into. They change through the move buttons, keys, clicks
    // on the picture, finds and slot selection.
    ui.ax = kit::edit(manual, "kizu_ax", 4, {282, 224, 56, 20});
    ui.ax->setEnabled(false);
    kit::label(manual, nullptr, QStringLiteral("Y"), {352, 224, 14, 20});
    ui.ay = kit::edit(manual, "kizu_ay", 4, {368, 224, 56, 20});
    ui.ay->setEnabled(false);
    // The indices follow MOVE_BUTTONS (up, down, left, right), not the on-screen order, which is
    // why index 2 is built before 1.
    ui.moves[0] = kit::button(manual, "kizu_up", QStringLiteral("Up"), {330, 256, 64, 26});
    ui.moves[2] = kit::button(manual, "kizu_left", QStringLiteral("Left"), {264, 288, 64, 26});
    ui.moves[3] = kit::button(manual, "kizu_right", QStringLiteral("Right"), {396, 288, 64, 26});
    ui.moves[1] = kit::button(manual, "kizu_down", QStringLiteral("Down"), {330, 320, 64, 26});
    kit::label(manual, nullptr, QStringLiteral("Step"), {266, 362, 40, 22});
    auto *step = ui.step = new QSpinBox(manual);
    step->setObjectName(QStringLiteral("SpinEdit1"));
    // The step has no bounds of its own; the moves keep the cursor on the sensor.
    step->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The spin box starts at a step of one per move.
    step->setValue(1);
    step->setGeometry(308, 362, 80, 22);
}

void buildAuto(QWidget *panel, DefectControls &ui)
{
    QGroupBox *autoGroup = kit::group(panel, "GroupBox1", QStringLiteral("Auto"), {484, 4, 222, 160});
    ui.start = kit::button(autoGroup, "kizu_start", QStringLiteral("Start"), {10, 20, 62, 26});
    ui.next = kit::button(autoGroup, "kizu_next", QStringLiteral("Next"), {80, 20, 62, 26});
    ui.retry = kit::button(autoGroup, "kizu_retry", QStringLiteral("Retry"), {150, 20, 62, 26});
    // Only decodeFind() sets this group: 0 is "Success", 1 is "Not found". It is disabled so the
    // user cannot change it, and Start, Next and Retry clear it to -1.
    ui.rtn = kit::radio(autoGroup, "kizu_rtn", QStringLiteral("Return code"),
                        {QStringLiteral("Success"), QStringLiteral("Not found")}, {10, 54, 202, 40});
    ui.rtn->setEnabled(false);
    kit::label(autoGroup, nullptr, QStringLiteral("X"), {12, 104, 14, 20});
    ui.rtnX = kit::edit(autoGroup, "kizu_rtn_x", 4, {28, 104, 56, 20});
    ui.rtnX->setEnabled(false);
    kit::label(autoGroup, nullptr, QStringLiteral("Y"), {104, 104, 14, 20});
    ui.rtnY = kit::edit(autoGroup, "kizu_rtn_y", 4, {120, 104, 56, 20});
    ui.rtnY->setEnabled(false);
    // These boxes are hidden, but they still carry the find's FIX and REV flags to
    // kizu_disp_set().
    ui.rtnFix = kit::check(autoGroup, "kizu_rtn_fix", QStringLiteral("FIX"), {12, 130, 60, 20});
    ui.rtnRev = kit::check(autoGroup, "kizu_rtn_rev", QStringLiteral("REV"), {80, 130, 60, 20});
    ui.rtnFix->hide();
    ui.rtnRev->hide();

    // Adjust Set sits on the panel beside the Auto group, not inside it. AdjustSetClick() sends
    // its selected index.
    ui.adjustSet =
        kit::radio(panel, "AdjustSet", QStringLiteral("Adjust Set"), kit::OFF_ON, {484, 172, 222, 40}, 2);
}

void buildPicture(QWidget *panel, DefectControls &ui)
{
    // The picture and the marker share Panel13's origin, so SensorToPicture results can be used
    // directly as marker positions.
    auto *panel13 = new QWidget(panel);
    panel13->setObjectName(QStringLiteral("Panel13"));
    panel13->setGeometry(495, 226, 200, 150);
    auto *shape1 = new HatchPicture(panel13);
    ui.picture = shape1;
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(0, 0, 200, 150);
    auto *shape2 = new Marker(panel13);
    ui.marker = shape2;
    shape2->setObjectName(QStringLiteral("Shape2"));
    // The marker starts at the top-left corner until placeCursorMarker() moves it. move() places
    // its top-left corner, not its centre.
    shape2->setGeometry(0, 0, 6, 6);
    // Mouse releases on the marker belong to the picture under it.
    shape2->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Raising the marker keeps it painted above the picture.
    shape2->raise();
}

} // namespace

// Returns only pointers. The widgets belong to their Qt parents under the sheet. The Manual group
// holds the table and the cursor controls, while Auto, Adjust Set and the picture sit directly on
// Panel9.
DefectControls BuildCcdDefectPanel(QWidget *sheet)
{
    DefectControls ui;
    auto *panel9 = new QWidget(sheet);
    panel9->setObjectName(QStringLiteral("Panel9"));
    panel9->setGeometry(0, 0, 712, 466);
    kit::compactStyle(panel9);
    QGroupBox *manual = kit::group(panel9, "fine_adj", QStringLiteral("Manual"), {6, 4, 470, 444});
    buildTable(manual, ui);
    buildCursor(manual, ui);
    buildAuto(panel9, ui);
    buildPicture(panel9, ui);
    return ui;
}

} // namespace h7q8
