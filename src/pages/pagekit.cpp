/*
 * Page builders make their widgets through these factories. Each factory creates a Qt widget under
 * its parent, gives it the Latin-1 `name` as its objectName so the control index can find it
 * later, and places it at a fixed geometry. The 48-box area grid is stored as six row bytes:
 * gridCells and gridBytes convert between bytes and cell states, and encodeCheckGrid and
 * decodeCheckGrid apply that conversion to real boxes. The remaining helpers cover the hex-only
 * validator, the compact panel style, glyph preloading and the reply-accepted check that page
 * decoders use.
 */
#include "pagekit.h"

#include "../link/protocol.h"
#include "../ui/controls.h"
#include "pagecontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QSet>

#include <algorithm>

namespace h7q8 {
namespace kit {

const QStringList OFF_ON{QStringLiteral("OFF"), QStringLiteral("ON")};

RadioGroup *radio(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                  QRect geometry, int columns)
{
    // A negative `columns` becomes the item count, so three items with the default -1 give three
    // columns in a single row.
    auto *group = new RadioGroup(QString::fromLatin1(name), caption, items, parent,
                                 columns < 0 ? int(items.size()) : columns);
    group->setGeometry(geometry);
    return group;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int maxLength, QRect geometry, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setGeometry(geometry);
    e->setReadOnly(readOnly);
    return e;
}

TrackBar *bar(QWidget *parent, const char *name, int minimum, int maximum, QRect geometry)
{
    auto *b = new TrackBar(QString::fromLatin1(name), minimum, maximum, parent);
    b->setGeometry(geometry);
    // Only ranges wider than 20 get custom steps: ticks every tenth of the range and a page step
    // of one fiftieth, at least 1. For 0..255 that is a tick every 25 and a page step of 5. A
    // 0..20 bar keeps Qt's defaults.
    if (maximum - minimum > 20) {
        b->setTickInterval((maximum - minimum) / 10);
        b->setPageStep(std::max(1, (maximum - minimum) / 50));
    }
    return b;
}

SpinButton *spin(QWidget *parent, const char *name, QPoint at)
{
    auto *s = new SpinButton(QString::fromLatin1(name), parent);
    // The size is always 16 x 22; the caller only chooses the position.
    s->setGeometry(at.x(), at.y(), 16, 22);
    return s;
}

UpDown *upDown(QWidget *parent, const char *name, int minimum, int maximum, int start, bool wrap,
               QLineEdit *buddy, QPoint at)
{
    auto *spinner = new UpDown(QString::fromLatin1(name), minimum, maximum, start, wrap, buddy, parent);
    spinner->setGeometry(at.x(), at.y(), 16, 22);
    return spinner;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry, int align)
{
    auto *l = new QLabel(text, parent);
    // With a null name the objectName stays empty, and the control index skips empty names, so
    // such a label can never be looked up.
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::Alignment(align));
    return l;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *g = new QGroupBox(caption, parent);
    if (name)
        g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(geometry);
    return g;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, QRect geometry)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // An empty list leaves the box with no selection (-1); otherwise the first item is shown.
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    box->setGeometry(geometry);
    return box;
}

TrackBar *labelledBar(QWidget *parent, const char *name, const QString &caption, int minimum,
                      int maximum, QRect geometry, int labelWidth)
{
    // For geometry {10, 20, 200, 22} and labelWidth 60, the unnamed caption gets {10, 20, 60, 22}
    // and the bar gets {70, 20, 140, 22}.
    label(parent, nullptr, caption, {geometry.x(), geometry.y(), labelWidth, geometry.height()});
    return bar(parent, name, minimum, maximum,
               {geometry.x() + labelWidth, geometry.y(), geometry.width() - labelWidth, geometry.height()});
}

void compactStyle(QWidget *panel)
{
    QFont font = panel->font();
    font.setBold(false);
    font.setPixelSize(11);
    panel->setFont(font);
    // Group captions sit on the frame line, as on the tool's original forms, so
    // that a one-row radio group needs no more than 36 pixels.
    panel->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 3px;"
        " margin-top: 7px; padding-top: 4px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0px 2px; }"));
}

QString cellName(const QString &prefix, int n)
{
    // The number is zero-padded to two digits, so prefix "BLCCheck" with n 5 gives "BLCCheck05",
    // and n 48 gives "BLCCheck48".
    return prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QList<QCheckBox *> buildCheckGrid(QWidget *area, const QString &prefix)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    QList<QCheckBox *> boxes;
    for (int n = 1; n <= 48; ++n) {
        auto *box = new QCheckBox(area);
        box->setObjectName(cellName(prefix, n));
        box->setToolTip(QStringLiteral("Area %1").arg(n));
        // Row (n-1)/8, column (n-1)%8: box 9 starts row 1 at column 0, and box 48 ends row 5 at
        // column 7.
        grid->addWidget(box, (n - 1) / 8, (n - 1) % 8, Qt::AlignCenter);
        boxes.append(box);
    }
    return boxes;
}

std::array<bool, 48> gridCells(const std::uint8_t *sixBytes)
{
    std::array<bool, 48> cells{};
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 8; ++j)
            cells[std::size_t(8 * k + j)] = (sixBytes[k] >> j) & 1;
    return cells;
}

std::array<std::uint8_t, 6> gridBytes(const std::array<bool, 48> &cells)
{
    std::array<std::uint8_t, 6> bytes{};
    for (int n = 0; n < 48; ++n)
        if (cells[std::size_t(n)])
            bytes[std::size_t(n / 8)] |= std::uint8_t(1u << (n % 8));
    return bytes;
}

std::array<std::uint8_t, 6> encodeCheckGrid(const QList<QCheckBox *> &boxes)
{
    std::array<bool, 48> cells{};
    for (int n = 0; n < 48 && n < boxes.size(); ++n)
        cells[std::size_t(n)] = boxes[n] && boxes[n]->isChecked();
    return gridBytes(cells);
}

void decodeCheckGrid(const QList<QCheckBox *> &boxes, const std::uint8_t *sixBytes)
{
    const auto cells = gridCells(sixBytes);
    for (int n = 0; n < 48 && n < boxes.size(); ++n)
        if (boxes[n])
            boxes[n]->setChecked(cells[std::size_t(n)]);
}

void hexOnly(QLineEdit *edit)
{
    // The pattern takes its digit count from the current maxLength, so the length must be set
    // before this call. With maxLength 2 it accepts "", "A" or "3f" but not "100". The validator
    // is parented to the edit.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(edit->maxLength())), edit));
}

void preloadEditGlyphs(QWidget *root)
{
    static const QString shown = QStringLiteral(
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz -+.,:/'&!?()");
    QSet<QString> fonts;
    // Each distinct font is measured only once. Measuring the string's width makes the font load
    // those glyphs.
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        edit->ensurePolished(); // the font its style sheet gives
        const QString font = edit->font().key();
        if (fonts.contains(font))
            continue;
        fonts.insert(font);
        edit->fontMetrics().horizontalAdvance(shown);
    }
}

} // namespace kit

QString NotAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

bool ReplyAccepted(PageContext &ctx)
{
    if (ctx.frames().rep(1) == ACCEPTED)
        return true;
    // The box offers Abort, Retry and Ignore, but the answer is not examined here; the caller only
    // sees false.
    ctx.dialogs.message(QStringLiteral(" Error "), QStringLiteral("ERR"), MessageButtons::AbortRetryIgnore);
    return false;
}

} // namespace h7q8
