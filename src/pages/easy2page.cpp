#include "easy2page.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../settings/settings.h"
#include "../ui/controls.h"
#include "bindings.h"
#include "pagekit.h"
#include "statusdecoder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace h7q8 {

namespace easy2 {

QByteArray MaskControlName(const char *head, int number, const char *tail)
{
    return QByteArray(head) + QByteArray::number(number) + QByteArray(tail);
}

namespace {
std::uint8_t byte(int v)
{
    return std::uint8_t(v & 0xFF);
}
} // namespace

std::vector<std::uint8_t> MaskSaveCommand(int mask, const MaskShape &s, int position)
{
    return settings::MaskShapeCommand(mask, {s.mode, s.connect, s.hStart, s.hEnd, s.vStart, s.vEnd}, position);
}

std::vector<std::uint8_t> MaskSettingCommand(int mask, MaskSub sub, bool store, int index, int position)
{
    return {CLASS_WRITE, CODE_MASK, byte(mask), sub, std::uint8_t(store ? 1 : 0), byte(index), byte(position)};
}

std::vector<std::uint8_t> MaskStepCommand(int mask, MaskSub sub, bool store, int direction, int step,
                                          int position)
{
    return {CLASS_WRITE,  CODE_MASK,  byte(mask),     sub, std::uint8_t(store ? 1 : 0),
            byte(direction), byte(step), byte(position)};
}

std::vector<std::uint8_t> PositionCommand(bool save, int position)
{
    // The lens position buttons of the Easy page send the same.
    return settings::ActionCommand(save ? QStringLiteral("PosSave") : QStringLiteral("PosLoad"), position);
}

std::vector<std::uint8_t> MotionAreaCommand(const std::array<std::uint8_t, 6> &rows)
{
    return settings::AreaCommand(*settings::ByControl(QStringLiteral("MoArea2")), rows);
}

} // namespace easy2

using namespace easy2;

namespace {

} // namespace

// Replies say nothing of what they answer; the decoders go by the last command.
// When the user's next command left before the echo of the previous one came
// back, that echo would be read as the answer to the new command. A reply whose
// code is not the last command's is not this decoder's, unless it answers a
// read of this page's load still unanswered: after LOAD with the lens group
// waiting, the lens read leaves beside the reread and every reply of the load
// comes one command late. Nothing else is sent while the load runs, and the
// reply repeats the read's first argument (0), so no write echo stands in for it.
bool Easy2Page::answersRead(const FrameStore &f, bool &loadRead)
{
    const std::uint8_t code = f.rep(2);
    const bool lastCommand = code == f.cmd(2);
    loadRead = (lastCommand || f.rep(3) == 0x00) && m_readsAwaited.erase(code) > 0;
    return lastCommand || loadRead;
}

Easy2Page::Easy2Page(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("Easy2Page"));
}

void Easy2Page::build(QWidget *sheet)
{
    setSheet(sheet);
    // The page has no panel that loads disable: its controls stay usable
    // while other pages load, and Trans_chk keeps them quiet meanwhile.
    auto *area = new QWidget(sheet);
    area->setGeometry(0, 0, 712, 466);
    m_ui = BuildEasy2Page(area);
}

LoadCommand Easy2Page::loadStep(int step, QString &error)
{
    if (step <= 1)
        m_readsAwaited.clear();
    if (step == 0)
        return command({CLASS_READ, CODE_POSITION, 0x00});
    if (step <= 4) {
        const QString text = m_ui.maskPos->text();
        bool ok = false;
        const int position = text.trimmed().toInt(&ok);
        if (!ok) {
            error = NotAnInteger(text);
            return {};
        }
        return command({CLASS_READ, CODE_MASK, std::uint8_t(step - 1), std::uint8_t(position & 0xFF)});
    }
    const std::uint8_t code = step == 5 ? CODE_MOTION : step == 6 ? CODE_POWER_ON : CODE_COMM;
    m_readsAwaited.insert(code);
    if (step == 7)
        return command({CLASS_READ, code, 0x00});
    return command({CLASS_READ, code, 0x00, 0x00});
}

void Easy2Page::install()
{
    m_bind = new Bindings(m_ctx, this);
    if (StatusDecoder *common = m_ctx.common) {
        common->MotionSet = [this] { MotionSet(); };
        common->PowerOnSet = [this] { PowerOnSet(); };
        common->CommIDSet = [this] { CommIDSet(); };
    }

    for (int i = 0; i < MASKS; ++i) {
        MaskGroup &g = m_masks[std::size_t(i)];
        static_cast<Easy2MaskControls &>(g) = m_ui.masks[std::size_t(i)];
        g.index = i;
        installMask(g);
    }
    connect(m_ui.maskPos, &QLineEdit::textChanged, this, &Easy2Page::followMaskPosText);
    connect(m_ui.maskPosLoad, &QPushButton::clicked, this, [this] { PositionClick(false); });
    connect(m_ui.maskPosSave, &QPushButton::clicked, this, [this] { PositionClick(true); });

    installMotion();
    installPowerOn();

    // Comm: the id goes to the camera only with "Set".
    connect(m_ui.idSet, &QPushButton::clicked, this, &Easy2Page::IDsetClick);
    m_bind->radio(m_ui.commMode);
}

void Easy2Page::installMotion()
{
    connect(m_ui.moDetect, &RadioGroup::itemIndexChanged, this, &Easy2Page::MoDetectClick);
    connect(m_ui.moOsd, &QCheckBox::toggled, this, &Easy2Page::MoOSDClick);
    m_bind->radio(m_ui.moLv);
    m_bind->radio(m_ui.moTime);
    m_bind->radio(m_ui.moOsdUd);
    for (QCheckBox *cell : std::as_const(m_ui.moCells))
        connect(cell, &QCheckBox::toggled, this, &Easy2Page::MoAreaSend);
}

// Power-on and colour bar.
void Easy2Page::installPowerOn()
{
    for (RadioGroup *group : {m_ui.blueBack, m_ui.pOnPos, m_ui.pOnMask, m_ui.colorBar})
        m_bind->radio(group);
    // The spinners send on an arrow click only, after the arrow has moved them;
    // a position set by the camera's report or typed sends nothing.
    for (UpDown *spinner : {m_ui.pOnPUpDown, m_ui.pOnMUpDown})
        for (QToolButton *arrow : {spinner->upButton(), spinner->downButton()})
            connect(arrow, &QToolButton::clicked, this, [this, spinner] { PowerOnArrow(spinner); });
}

void Easy2Page::installMask(MaskGroup &g)
{
    const MaskGroup *group = &g;
    connect(g.mode, &RadioGroup::itemIndexChanged, this,
            [this, group](int index) { MaskSettingClick(*group, MaskMode, index); });
    connect(g.connect, &RadioGroup::itemIndexChanged, this,
            [this, group](int index) { MaskSettingClick(*group, MaskConnect, index); });
    connect(g.save, &QPushButton::clicked, this, [this, group] { MaskSaveClick(*group); });

    // What each step button sends, in the order Easy2MaskControls::steps holds them.
    struct Step {
        MaskSub sub;
        int direction;
    };
    constexpr Step STEPS[] = {
        {MaskLeftRight, 0}, {MaskLeftRight, 1}, {MaskUpDown, 0}, {MaskUpDown, 1},
        {MaskHSize, 0},     {MaskHSize, 1},     {MaskVSize, 0},  {MaskVSize, 1},
    };
    for (std::size_t i = 0; i < g.steps.size(); ++i)
        connect(g.steps[i], &QPushButton::clicked, this,
                [this, group, step = STEPS[i]] { MaskStepClick(*group, step.sub, step.direction); });
}

// ---- handlers ----------------------------------------------------------------

void Easy2Page::send(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.empty())
        return; // a control without its row in the settings table sends nothing
    m_ctx.link.send(bytes);
}

std::optional<int> Easy2Page::shownNumber(const QLineEdit *edit, int low, int high) const
{
    if (!edit)
        return std::nullopt;
    const QString text = edit->text();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        m_ctx.dialogs.error(NotAnInteger(text));
        return std::nullopt;
    }
    if (value < low || value > high) {
        m_ctx.dialogs.error(QStringLiteral("'%1' is out of range (%2 to %3).").arg(text).arg(low).arg(high));
        return std::nullopt;
    }
    return value;
}

std::optional<int> Easy2Page::maskPosition() const
{
    return shownNumber(m_ui.maskPos, 0, POSITIONS);
}

void Easy2Page::followMaskPosText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > POSITIONS || value == m_ui.maskPosUpDown->position())
        return;
    // The spinner rewrites its buddy's text; the text shown ("05") stays.
    const QSignalBlocker quietEdit(m_ui.maskPos);
    const QSignalBlocker quietSpinner(m_ui.maskPosUpDown);
    m_ui.maskPosUpDown->setPosition(value);
    m_ui.maskPos->setText(text);
}

void Easy2Page::MaskSaveClick(const MaskGroup &g)
{
    if (!m_ctx.Trans_chk())
        return;
    MaskShape shape;
    int *const values[] = {&shape.hStart, &shape.hEnd, &shape.vStart, &shape.vEnd};
    const QLineEdit *const edits[] = {g.hStart, g.hEnd, g.vStart, g.vEnd};
    for (int i = 0; i < 4; ++i) {
        const auto value = shownNumber(edits[i], 0, 255);
        if (!value)
            return;
        *values[i] = *value;
    }
    if (g.mode->itemIndex() < 0 || g.connect->itemIndex() < 0) {
        m_ctx.dialogs.error(QStringLiteral("MASK%1: choose OFF or ON for the mask and for Connect first.")
                                .arg(g.index + 1));
        return;
    }
    shape.mode = g.mode->itemIndex();
    shape.connect = g.connect->itemIndex();
    const auto position = maskPosition();
    if (!position)
        return;
    send(MaskSaveCommand(g.index, shape, *position));
}

void Easy2Page::MaskSettingClick(const MaskGroup &g, MaskSub sub, int index)
{
    if (index < 0 || !m_ctx.Trans_chk())
        return;
    const auto position = maskPosition();
    if (!position)
        return;
    send(MaskSettingCommand(g.index, sub, g.store->isChecked(), index, *position));
}

void Easy2Page::MaskStepClick(const MaskGroup &g, MaskSub sub, int direction)
{
    if (!m_ctx.Trans_chk())
        return;
    const auto step = shownNumber(g.stepEdit, STEP_MIN, STEP_MAX);
    if (!step)
        return;
    const auto position = maskPosition();
    if (!position)
        return;
    send(MaskStepCommand(g.index, sub, g.store->isChecked(), direction, *step, *position));
}

void Easy2Page::PositionClick(bool save)
{
    if (!m_ctx.Trans_chk())
        return;
    const auto position = maskPosition();
    if (!position || *position == 0)
        return;
    send(PositionCommand(save, *position));
}

void Easy2Page::motionEnabling(bool detection)
{
    for (QWidget *w : {static_cast<QWidget *>(m_ui.moLv), static_cast<QWidget *>(m_ui.moTime), m_ui.moArea2})
        w->setEnabled(detection);
}

void Easy2Page::MoDetectClick(int index)
{
    if (index < 0)
        return;
    if (m_ctx.Trans_chk())
        send(Bindings::settingCommand(m_ui.moDetect, index));
    // The level, time and area follow what the selector shows, sent or not.
    motionEnabling(index != 0);
}

void Easy2Page::MoOSDClick(bool checked)
{
    m_ui.moOsdUd->setEnabled(checked);
    if (m_ctx.Trans_chk())
        send(Bindings::settingCommand(m_ui.moOsd, checked ? 1 : 0));
}

void Easy2Page::MoAreaSend()
{
    if (!m_ctx.Trans_chk())
        return;
    send(MotionAreaCommand(kit::encodeCheckGrid(m_ui.moCells)));
}

void Easy2Page::PowerOnArrow(UpDown *spinner)
{
    if (!m_ctx.Trans_chk())
        return;
    send(Bindings::settingCommand(spinner, spinner->position()));
}

void Easy2Page::IDsetClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The id the edit shows is the id sent; a typed number the spinner cannot
    // take is refused rather than replaced by the spinner's last position.
    const auto id = shownNumber(m_ui.commId, COMM_ID_MIN, COMM_ID_MAX);
    if (!id)
        return;
    send(Bindings::settingCommand(m_ui.commUpDown, *id));
}

// ---- decoders ----------------------------------------------------------------

void Easy2Page::MotionSet()
{
    const FrameStore &f = m_ctx.frames();
    bool loadRead = false;
    if (!answersRead(f, loadRead))
        return;
    // What the load read is shown, not sent back, even when it came after the load's end.
    const QScopedValueRollback<bool> quiet(m_ctx.seq.SendSuppressed, m_ctx.seq.SendSuppressed || loadRead);
    const int detection = f.rep(4), osd = f.rep(13);
    m_ui.moDetect->setItemIndex(detection);
    m_ui.moLv->setItemIndex(f.rep(5));
    std::array<std::uint8_t, 6> rows{};
    for (int r = 0; r < 6; ++r)
        rows[std::size_t(r)] = f.rep(6 + r);
    kit::decodeCheckGrid(m_ui.moCells, rows.data());
    m_ui.moTime->setItemIndex(f.rep(12));
    m_ui.moOsd->setChecked(osd != 0);
    m_ui.moOsdUd->setItemIndex(f.rep(14));
    motionEnabling(detection != 0);
    m_ui.moOsdUd->setEnabled(osd != 0);
}

void Easy2Page::PowerOnSet()
{
    const FrameStore &f = m_ctx.frames();
    bool loadRead = false;
    if (!answersRead(f, loadRead))
        return;
    // What the load read is shown, not sent back, even when it came after the load's end.
    const QScopedValueRollback<bool> quiet(m_ctx.seq.SendSuppressed, m_ctx.seq.SendSuppressed || loadRead);
    m_ui.blueBack->setItemIndex(f.rep(4));
    m_ui.pOnPos->setItemIndex(f.rep(5));
    m_ui.pOnPUpDown->setPosition(f.rep(6));
    m_ui.pOnMask->setItemIndex(f.rep(7));
    m_ui.pOnMUpDown->setPosition(f.rep(8));
    m_ui.colorBar->setItemIndex(f.rep(9));
}

void Easy2Page::CommIDSet()
{
    const FrameStore &f = m_ctx.frames();
    bool loadRead = false;
    if (!answersRead(f, loadRead))
        return;
    // What the load read is shown, not sent back, even when it came after the load's end.
    const QScopedValueRollback<bool> quiet(m_ctx.seq.SendSuppressed, m_ctx.seq.SendSuppressed || loadRead);
    m_ui.commUpDown->setPosition(f.rep(5));
    m_ui.commMode->setItemIndex(f.rep(6));
}

} // namespace h7q8
