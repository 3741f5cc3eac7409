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

// The direction of each move button, in the order of DefectControls::moves
// (up, down, left, right).
struct MoveButton {
    int dx, dy;
};
constexpr MoveButton MOVE_BUTTONS[] = {
    {0, -1},
    {0, 1},
    {-1, 0},
    {1, 0},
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
            if (QCheckBox *b = m_ui.rows[std::size_t(s)].*member)
                connect(b, &QCheckBox::toggled, this,
                        [this, code, s](bool ticked) { boxClick(code, s, ticked); });

    connect(m_ui.select, &RadioGroup::itemIndexChanged, this, [this] { kizu_selClick(); });
    connect(m_ui.cursorDisplay, &QCheckBox::toggled, this, [this] { kizu_selClick(); });

    for (std::size_t i = 0; i < m_ui.moves.size(); ++i) {
        const MoveButton &m = MOVE_BUTTONS[i];
        connect(m_ui.moves[i], &QPushButton::clicked, this, [this, m] { moveCursor(m.dx, m.dy); });
        m_ui.moves[i]->installEventFilter(this);
    }
    m_ui.picture->installEventFilter(this);

    m_autoTimer = new BarTimer(QStringLiteral("kizu_auto_timer"), AUTO_TIMER_MS, this);
    m_autoTimer->timer().setSingleShot(true);
    m_autoTimer->setTick([this] { kizu_auto_timerTimer(); });

    // The marker follows every reply, whichever page is on show.
    m_ctx.seq.decoders.cursorMarker = [this] { placeCursorMarker(); };
}

int CcdDefectPage::selectedSlot() const
{
    const int s = m_ui.select ? m_ui.select->itemIndex() : -1;
    return s >= 0 && s < defects::SLOT_COUNT ? s : -1;
}

int CcdDefectPage::cursorX() const
{
    return m_ui.ax ? HexText(m_ui.ax->text()) : 0;
}

int CcdDefectPage::cursorY() const
{
    return m_ui.ay ? HexText(m_ui.ay->text()) : 0;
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
    const bool display = m_ui.cursorDisplay && m_ui.cursorDisplay->isChecked();
    const int c = display && s >= 0 ? s + 1 : 0;
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_CURSOR_SELECT, std::uint8_t(c), 0x00});
    if (s < 0)
        return;
    // The cursor takes the selected slot's position; it is not sent.
    m_ctx.seq.SendSuppressed = true;
    const Row &row = m_ui.rows[std::size_t(s)];
    if (m_ui.ax && row.x)
        m_ui.ax->setText(row.x->text());
    if (m_ui.ay && row.y)
        m_ui.ay->setText(row.y->text());
    m_ctx.seq.SendSuppressed = false;
}

void CcdDefectPage::moveCursor(int dx, int dy)
{
    const long long step = m_ui.step ? m_ui.step->value() : 1;
    // Both bounds hold for every move, a negative step included: the
    // position fields are 10 and 9 bits wide.
    if (dx != 0 && m_ui.ax)
        m_ui.ax->setText(HexWordText(unsigned(defects::CursorMoved(cursorX(), dx * step, defects::CURSOR_X_MAX))));
    if (dy != 0 && m_ui.ay)
        m_ui.ay->setText(HexWordText(unsigned(defects::CursorMoved(cursorY(), dy * step, defects::CURSOR_Y_MAX))));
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
        } else if (m_ui.cursorDisplay) {
            m_ui.cursorDisplay->toggle();
        }
        return true;
    }
    return false;
}

void CcdDefectPage::Shape1MouseUp(const QPoint &at)
{
    if (!m_ui.picture || !m_ui.ax || !m_ui.ay)
        return;
    // A press dragged off the picture and released outside it places nothing.
    if (!m_ui.picture->rect().contains(at))
        return;
    const SharedState &shared = m_ctx.shared;
    const int x = defects::PictureToSensor(at.x(), shared.SensorExtentH, m_ui.picture->width());
    const int y = defects::PictureToSensor(at.y(), shared.SensorExtentV, m_ui.picture->height());
    m_ui.ax->setText(HexWordText(unsigned(x)));
    m_ui.ay->setText(HexWordText(unsigned(y)));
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
    const Row &row = m_ui.rows[std::size_t(s)];
    if (row.x && m_ui.ax)
        row.x->setText(m_ui.ax->text());
    if (row.y && m_ui.ay)
        row.y->setText(m_ui.ay->text());
    m_ctx.seq.SendSuppressed = false;
    const auto x = unsigned(cursorX());
    const auto y = unsigned(cursorY());
    const bool lastSlotShown = s == defects::SLOT_COUNT - 1 && m_ui.cursorDisplay && m_ui.cursorDisplay->isChecked();
    m_ctx.send({CLASS_WRITE, CODE_DEFECT_TABLE, SUB_POSITION, std::uint8_t(s), HighByte(x), LowByte(x), HighByte(y), LowByte(y),
                std::uint8_t(lastSlotShown ? 0x01 : 0x00), std::uint8_t(lastSlotShown ? 0x0F : 0x00), 0x01});
}

void CcdDefectPage::placeCursorMarker()
{
    if (!m_ui.marker || !m_ui.picture)
        return;
    const SharedState &shared = m_ctx.shared;
    // Runs after every reply: a move of a marker already shown repaints only
    // what it leaves and covers, where hiding and showing it again would not.
    m_ui.marker->move(defects::SensorToPicture(cursorX(), shared.SensorExtentH, m_ui.picture->width()),
                   defects::SensorToPicture(cursorY(), shared.SensorExtentV, m_ui.picture->height()));
    m_ui.marker->show();
}

bool CcdDefectPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.picture && m_ui.picture) {
        if (event->type() == QEvent::MouseButtonPress)
            return true; // the release that follows is the picture's
        if (event->type() == QEvent::MouseButtonRelease) {
            Shape1MouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        for (QPushButton *b : m_ui.moves)
            if (b && watched == b)
                return kizu_upKeyPress(static_cast<QKeyEvent *>(event)->text());
    return Page::eventFilter(watched, event);
}

} // namespace h7q8
