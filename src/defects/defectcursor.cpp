// The CCD Defect page's manual editing: the slot boxes that switch a slot's
// ON, FIX and REV in the camera, the slot selection with "Cursor Display",
// the cursor moved by buttons, keys or a click on the sensor picture, the
// position sent once a burst of moves has settled, and the marker on the picture.

#include "ccddefectpage.h"

#include "../link/frame.h"
#include "../ui/controls.h"
#include "defectcodes.h"
#include "defectwords.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

namespace h7q8 {

using namespace defectcodes;

namespace {

constexpr int AUTO_TIMER_MS = 100;

// The four move buttons, in the order of CcdDefectPage::m_moves, with their direction.
struct MoveButton {
    const char *name;
    int dx, dy;
};
constexpr MoveButton MOVE_BUTTONS[] = {
    {"kizu_up", 0, -1},
    {"kizu_down", 0, 1},
    {"kizu_left", -1, 0},
    {"kizu_right", 1, 0},
};

// The keys the move buttons take while one of them has the focus: a digit of
// the numeric pad or a letter of the I-J-K-L diamond. Index 4 toggles "Cursor Display".
struct KeyAction {
    const char16_t *keys;
    int move; // index into MOVE_BUTTONS, or -1 for the toggle
};
constexpr KeyAction KEY_MAP[] = {
    {u"8Ii", 0},
    {u"2Kk", 1},
    {u"4Jj", 2},
    {u"6Ll", 3},
    {u"5Oo", -1},
};

} // namespace

void CcdDefectPage::installCursor()
{
    // The 45 slot boxes: three families of fifteen, alike but for the code.
    const std::pair<QCheckBox *Row::*, std::uint8_t> families[] = {
        {&Row::on, SUB_ON},
        {&Row::fix, SUB_FIX},
        {&Row::rev, SUB_REV},
    };
    for (int s = 0; s < defects::SLOT_COUNT; ++s)
        for (const auto &[member, code] : families)
            if (QCheckBox *b = m_rows[std::size_t(s)].*member)
                connect(b, &QCheckBox::toggled, this,
                        [this, code, s](bool ticked) { boxClick(code, s, ticked); });

    m_select = ctl<RadioGroup>("Kizu_abc");
    if (m_select)
        connect(m_select, &RadioGroup::itemIndexChanged, this, [this] { kizu_selClick(); });
    m_cursorDisplay = ctl<QCheckBox>("kizu_sel");
    if (m_cursorDisplay)
        connect(m_cursorDisplay, &QCheckBox::toggled, this, [this] { kizu_selClick(); });
    m_ax = ctl<QLineEdit>("kizu_ax");
    m_ay = ctl<QLineEdit>("kizu_ay");
    m_step = ctl<QSpinBox>("SpinEdit1");

    for (std::size_t i = 0; i < m_moves.size(); ++i) {
        const MoveButton &m = MOVE_BUTTONS[i];
        m_moves[i] = ctl<QPushButton>(m.name);
        if (!m_moves[i])
            continue;
        connect(m_moves[i], &QPushButton::clicked, this, [this, m] { moveCursor(m.dx, m.dy); });
        m_moves[i]->installEventFilter(this);
    }

    m_picture = ctl<QWidget>("Shape1");
    m_marker = ctl<QWidget>("Shape2");
    if (m_picture)
        m_picture->installEventFilter(this);

    m_autoTimer = new BarTimer(QStringLiteral("kizu_auto_timer"), AUTO_TIMER_MS, this);
    m_autoTimer->timer().setSingleShot(true);
    m_autoTimer->setTick([this] { kizu_auto_timerTimer(); });

    // The marker follows every reply, whichever page is on show.
    m_ctx.seq.decoders.cursorMarker = [this] { placeCursorMarker(); };
}

int CcdDefectPage::selectedSlot() const
{
    const int s = m_select ? m_select->itemIndex() : -1;
    return s >= 0 && s < defects::SLOT_COUNT ? s : -1;
}

int CcdDefectPage::cursorX() const
{
    return m_ax ? HexText(m_ax->text()) : 0;
}

int CcdDefectPage::cursorY() const
{
    return m_ay ? HexText(m_ay->text()) : 0;
}

void CcdDefectPage::boxClick(std::uint8_t code, int slot, bool ticked)
{
    if (!m_ctx.Trans_chk())
        return;
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, code, std::uint8_t(slot), std::uint8_t(ticked ? 1 : 0), 0x00, 0x00,
                0x00, 0x00, 0x00, 0x01});
}

void CcdDefectPage::kizu_selClick()
{
    if (!m_ctx.Trans_chk())
        return;
    const int s = selectedSlot();
    const bool display = m_cursorDisplay && m_cursorDisplay->isChecked();
    const int c = display && s >= 0 ? s + 1 : 0;
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_CURSOR_SELECT, std::uint8_t(c), 0x00});
    if (s < 0)
        return;
    // The cursor takes the selected slot's position; it is not sent.
    m_ctx.seq.SendSuppressed = true;
    const Row &row = m_rows[std::size_t(s)];
    if (m_ax && row.x)
        m_ax->setText(row.x->text());
    if (m_ay && row.y)
        m_ay->setText(row.y->text());
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::moveCursor(int dx, int dy)
{
    const long long step = m_step ? m_step->value() : 1;
    // Both bounds hold for every move, a negative step included: the
    // position fields are 10 and 9 bits wide.
    if (dx != 0 && m_ax)
        m_ax->setText(HexWordText(unsigned(defects::CursorMoved(cursorX(), dx * step, defects::CURSOR_X_MAX))));
    if (dy != 0 && m_ay)
        m_ay->setText(HexWordText(unsigned(defects::CursorMoved(cursorY(), dy * step, defects::CURSOR_Y_MAX))));
    if (m_autoTimer)
        m_autoTimer->arm();
}

bool CcdDefectPage::kizu_upKeyPress(const QString &key)
{
    if (key.size() != 1)
        return false;
    for (const KeyAction &action : KEY_MAP) {
        if (!QStringView(action.keys).contains(key.front()))
            continue;
        if (action.move >= 0) {
            const MoveButton &m = MOVE_BUTTONS[action.move];
            moveCursor(m.dx, m.dy);
        } else if (m_cursorDisplay) {
            m_cursorDisplay->toggle();
        }
        return true;
    }
    return false;
}

void CcdDefectPage::Shape1MouseUp(const QPoint &at)
{
    if (!m_picture || !m_ax || !m_ay)
        return;
    // A press dragged off the picture and released outside it places nothing.
    if (!m_picture->rect().contains(at))
        return;
    const SharedState &shared = m_ctx.shared;
    const int x = defects::PictureToSensor(at.x(), shared.SensorExtentH, m_picture->width());
    const int y = defects::PictureToSensor(at.y(), shared.SensorExtentV, m_picture->height());
    m_ax->setText(HexWordText(unsigned(x)));
    m_ay->setText(HexWordText(unsigned(y)));
    if (m_autoTimer)
        m_autoTimer->arm();
}

void CcdDefectPage::kizu_auto_timerTimer()
{
    m_autoTimer->disarm();
    kizu_xy_set();
}

void CcdDefectPage::kizu_xy_set()
{
    if (!m_ctx.Trans_chk())
        return;
    // With no slot selected (a find that named none) the position has no
    // slot to go to; it stays on the screen until a slot is chosen.
    const int s = selectedSlot();
    if (s < 0)
        return;
    m_ctx.seq.SendSuppressed = true;
    const Row &row = m_rows[std::size_t(s)];
    if (row.x && m_ax)
        row.x->setText(m_ax->text());
    if (row.y && m_ay)
        row.y->setText(m_ay->text());
    m_ctx.seq.SendSuppressed = false;
    const auto x = unsigned(cursorX());
    const auto y = unsigned(cursorY());
    const bool lastSlotShown = s == defects::SLOT_COUNT - 1 && m_cursorDisplay && m_cursorDisplay->isChecked();
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_POSITION, std::uint8_t(s), HighByte(x), LowByte(x), HighByte(y), LowByte(y),
                std::uint8_t(lastSlotShown ? 0x01 : 0x00), std::uint8_t(lastSlotShown ? 0x0F : 0x00), 0x01});
}

void CcdDefectPage::placeCursorMarker()
{
    if (!m_marker || !m_picture)
        return;
    const SharedState &shared = m_ctx.shared;
    // Runs after every reply: a move of a marker already shown repaints only
    // what it leaves and covers, where hiding and showing it again would not.
    m_marker->move(defects::SensorToPicture(cursorX(), shared.SensorExtentH, m_picture->width()),
                   defects::SensorToPicture(cursorY(), shared.SensorExtentV, m_picture->height()));
    m_marker->show();
}

bool CcdDefectPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && m_picture) {
        if (event->type() == QEvent::MouseButtonPress)
            return true; // the release that follows is the picture's
        if (event->type() == QEvent::MouseButtonRelease) {
            Shape1MouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        for (QPushButton *b : m_moves)
            if (b && watched == b)
                return kizu_upKeyPress(static_cast<QKeyEvent *>(event)->text());
    return Page::eventFilter(watched, event);
}

} // namespace h7q8
