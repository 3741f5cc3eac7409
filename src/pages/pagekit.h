#pragma once
// The pieces every page is built from: widget factories with one argument
// order (parent, name, caption or range and other settings, geometry), the 8 x 6 grid of area
// check boxes with its six row bytes, and the check of a page decoder's reply.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace h7q8 {

class PageContext;
class RadioGroup;
class SpinButton;
class TrackBar;
class UpDown;

namespace kit {

extern const QStringList OFF_ON;

// Radio buttons in `columns` columns (all in one row when columns < 0).
RadioGroup *radio(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                  QRect geometry, int columns = -1);
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, QRect geometry);
QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry);
QLineEdit *edit(QWidget *parent, const char *name, int maxLength, QRect geometry, bool readOnly = false);
TrackBar *bar(QWidget *parent, const char *name, int minimum, int maximum, QRect geometry);
// Up and down arrows, 16 x 22 at `at`.
SpinButton *spin(QWidget *parent, const char *name, QPoint at);
// Up and down arrows, 16 x 22 at `at`, that step `buddy` through minimum..maximum.
UpDown *upDown(QWidget *parent, const char *name, int minimum, int maximum, int start, bool wrap,
               QLineEdit *buddy, QPoint at);
// A label; `name` may be null for captions nobody looks up.
QLabel *label(QWidget *parent, const char *name, const QString &text, QRect geometry,
              int align = 0x0001 | 0x0080 /* left, vertically centred */);
QGroupBox *group(QWidget *parent, const char *name, const QString &caption, QRect geometry);
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, QRect geometry);
// A captioned bar on one line, "caption [=====]": the caption takes the first
// `labelWidth` pixels of `geometry`, the bar the rest.
TrackBar *labelledBar(QWidget *parent, const char *name, const QString &caption, int minimum,
                      int maximum, QRect geometry, int labelWidth);
// Lets only hexadecimal digits be typed into `edit`, as many as it holds.
void hexOnly(QLineEdit *edit);
// The compact style of the settings pages: small regular font, group captions on the frame.
void compactStyle(QWidget *panel);

// The 8 x 6 area grid: boxes `prefix`01 .. `prefix`48, row by row, inside `area`.
// Box 8k+j+1 is bit j of row byte k.
QList<QCheckBox *> buildCheckGrid(QWidget *area, const QString &prefix);
// The name of box `n` (1..48) of the grid `prefix`.
QString cellName(const QString &prefix, int n);
std::array<std::uint8_t, 6> encodeCheckGrid(const QList<QCheckBox *> &boxes);
void decodeCheckGrid(const QList<QCheckBox *> &boxes, const std::uint8_t *sixBytes);
// Row bytes to cell states and back, the pure half of the two above.
std::array<bool, 48> gridCells(const std::uint8_t *sixBytes);
std::array<std::uint8_t, 6> gridBytes(const std::array<bool, 48> &cells);

// Loads, in the font of every edit under `root`, the glyphs of the numbers
// and captions the replies put there. A font loads a glyph on its first use,
// which would otherwise fall between a reply and the next command of the
// first load.
void preloadEditGlyphs(QWidget *root);

} // namespace kit

// The box text for an edit's text that is not a number.
QString NotAnInteger(const QString &text);

// A page decoder's first question: was the reply accepted (byte 1 0xA0)? If not,
// the " Error " box is shown and the decoder stops.
bool ReplyAccepted(PageContext &ctx);

} // namespace h7q8
