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
    BuildEasy2Page(area);
}

LoadCommand Easy2Page::loadStep(int step, QString &error)
{
    if (step <= 1)
        m_readsAwaited.clear();
    if (step == 0)
        return command({CLASS_READ, CODE_POSITION, 0x00});
    if (step <= 4) {
        auto *maskPos = ctl<QLineEdit>("MASK_POS");
        const QString text = maskPos ? maskPos->text() : QString();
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
    m_bind = new Bindings(m_ctx, sheet(), this);
    if (StatusDecoder *common = m_ctx.common) {
        common->MotionSet = [this] { MotionSet(); };
        common->PowerOnSet = [this] { PowerOnSet(); };
        common->CommIDSet = [this] { CommIDSet(); };
    }

    for (int i = 0; i < MASKS; ++i) {
        m_masks[std::size_t(i)].index = i;
        installMask(m_masks[std::size_t(i)]);
    }

    m_maskPos = ctl<QLineEdit>("MASK_POS");
    m_maskPosUpDown = ctl<UpDown>("MASK_POS_UpDown");
    if (m_maskPos && m_maskPosUpDown)
        connect(m_maskPos, &QLineEdit::textChanged, this, &Easy2Page::followMaskPosText);
    if (auto *load = ctl<QPushButton>("MASK_POS_LOAD"))
        connect(load, &QPushButton::clicked, this, [this] { PositionClick(false); });
    if (auto *save = ctl<QPushButton>("MASK_POS_SAVE"))
        connect(save, &QPushButton::clicked, this, [this] { PositionClick(true); });

    // Motion.
    m_moDetect = ctl<RadioGroup>("MoDetect");
    m_moLv = ctl<RadioGroup>("MoLv");
    m_moTime = ctl<RadioGroup>("MoTime");
    m_moOsd = ctl<QCheckBox>("MoOSD");
    m_moOsdUd = ctl<RadioGroup>("MoOSDUD");
    m_moArea2 = ctl<QWidget>("MoArea2");
    m_moCells = kit::findCheckGrid(sheet(), QStringLiteral("MoCheck"));
    if (m_moDetect)
        connect(m_moDetect, &RadioGroup::itemIndexChanged, this, &Easy2Page::MoDetectClick);
    if (m_moOsd)
        connect(m_moOsd, &QCheckBox::toggled, this, &Easy2Page::MoOSDClick);
    m_bind->radio("MoLv");
    m_bind->radio("MoTime");
    m_bind->radio("MoOSDUD");
    for (QCheckBox *cell : m_moCells)
        if (cell)
            connect(cell, &QCheckBox::toggled, this, &Easy2Page::MoAreaSend);

    // Power-on and colour bar.
    m_blueBack = ctl<RadioGroup>("BlueBack");
    m_pOnPos = ctl<RadioGroup>("P_ON_POS");
    m_pOnMask = ctl<RadioGroup>("P_ON_MASK");
    m_colorBar = ctl<RadioGroup>("ColorBar");
    m_pOnPUpDown = ctl<UpDown>("P_ON_P_UpDown");
    m_pOnMUpDown = ctl<UpDown>("P_ON_M_UpDown");
    m_bind->radio("BlueBack");
    m_bind->radio("P_ON_POS");
    m_bind->radio("P_ON_MASK");
    m_bind->radio("ColorBar");
    // The spinners send on an arrow click only, after the arrow has moved them;
    // a position set by the camera's report or typed sends nothing.
    for (UpDown *spinner : {m_pOnPUpDown, m_pOnMUpDown}) {
        if (!spinner)
            continue;
        for (QToolButton *arrow : {spinner->upButton(), spinner->downButton()})
            connect(arrow, &QToolButton::clicked, this, [this, spinner] { PowerOnArrow(spinner); });
    }

    // Comm: the id goes to the camera only with "Set".
    m_commId = ctl<QLineEdit>("CommID");
    m_commUpDown = ctl<UpDown>("CommUpDown");
    m_commMode = ctl<RadioGroup>("CommMode");
    if (auto *set = ctl<QPushButton>("IDset"))
        connect(set, &QPushButton::clicked, this, &Easy2Page::IDsetClick);
    m_bind->radio("CommMode");
}

void Easy2Page::installMask(MaskGroup &g)
{
    const int n = g.index + 1;
    auto name = [n](const char *head, const char *tail = "") {
        return QString::fromLatin1(MaskControlName(head, n, tail));
    };
    g.mode = ctl<RadioGroup>(name("MASK_Mode"));
    g.connect = ctl<RadioGroup>(name("MASK", "_Con"));
    g.hStart = ctl<QLineEdit>(name("MASK_HS"));
    g.hEnd = ctl<QLineEdit>(name("MASK_HE"));
    g.vStart = ctl<QLineEdit>(name("MASK_VS"));
    g.vEnd = ctl<QLineEdit>(name("MASK_VE"));
    g.stepEdit = ctl<QLineEdit>(name("MASK_un"));
    g.step = ctl<UpDown>(name("MASK_SP"));
    g.store = ctl<QCheckBox>(name("MASK_EEP"));

    const MaskGroup *group = &g;
    if (g.mode)
        connect(g.mode, &RadioGroup::itemIndexChanged, this,
                [this, group](int index) { MaskSettingClick(*group, MaskMode, index); });
    if (g.connect)
        connect(g.connect, &RadioGroup::itemIndexChanged, this,
                [this, group](int index) { MaskSettingClick(*group, MaskConnect, index); });
    if (auto *save = ctl<QPushButton>(name("MASK_ON")))
        connect(save, &QPushButton::clicked, this, [this, group] { MaskSaveClick(*group); });

    struct StepButton {
        const char *head, *tail;
        MaskSub sub;
        int direction;
    };
    const StepButton buttons[] = {
        {"MASK_L", "", MaskLeftRight, 0}, {"MASK_R", "", MaskLeftRight, 1}, {"MASK_U", "", MaskUpDown, 0},
        {"MASK_D", "", MaskUpDown, 1},    {"HS_MASK", "", MaskHSize, 0},    {"HL_MASK", "", MaskHSize, 1},
        {"VS_MASK", "", MaskVSize, 0},    {"VL_MASK", "", MaskVSize, 1},
    };
    for (const StepButton &b : buttons)
        if (auto *button = ctl<QPushButton>(name(b.head, b.tail)))
            connect(button, &QPushButton::clicked, this,
                    [this, group, sub = b.sub, direction = b.direction] { MaskStepClick(*group, sub, direction); });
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
    return shownNumber(m_maskPos, 0, POSITIONS);
}

void Easy2Page::followMaskPosText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < 1 || value > POSITIONS || value == m_maskPosUpDown->position())
        return;
    // The spinner rewrites its buddy's text; the text shown ("05") stays.
    const QSignalBlocker quietEdit(m_maskPos);
    const QSignalBlocker quietSpinner(m_maskPosUpDown);
    m_maskPosUpDown->setPosition(value);
    m_maskPos->setText(text);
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
    if (!g.mode || !g.connect || g.mode->itemIndex() < 0 || g.connect->itemIndex() < 0) {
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
    send(MaskSettingCommand(g.index, sub, g.store && g.store->isChecked(), index, *position));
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
    send(MaskStepCommand(g.index, sub, g.store && g.store->isChecked(), direction, *step, *position));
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
    for (QWidget *w : {static_cast<QWidget *>(m_moLv), static_cast<QWidget *>(m_moTime), m_moArea2})
        if (w)
            w->setEnabled(detection);
}

void Easy2Page::MoDetectClick(int index)
{
    if (index < 0)
        return;
    if (m_ctx.Trans_chk())
        send(Bindings::settingCommand("MoDetect", index));
    // The level, time and area follow what the selector shows, sent or not.
    motionEnabling(index != 0);
}

void Easy2Page::MoOSDClick(bool checked)
{
    if (m_moOsdUd)
        m_moOsdUd->setEnabled(checked);
    if (m_ctx.Trans_chk())
        send(Bindings::settingCommand("MoOSD", checked ? 1 : 0));
}

void Easy2Page::MoAreaSend()
{
    if (!m_ctx.Trans_chk())
        return;
    send(MotionAreaCommand(kit::encodeCheckGrid(m_moCells)));
}

void Easy2Page::PowerOnArrow(UpDown *spinner)
{
    if (!m_ctx.Trans_chk())
        return;
    send(Bindings::settingCommand(spinner->objectName().toLatin1().constData(), spinner->position()));
}

void Easy2Page::IDsetClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The id the edit shows is the id sent; a typed number the spinner cannot
    // take is refused rather than replaced by the spinner's last position.
    const auto id = shownNumber(m_commId, COMM_ID_MIN, COMM_ID_MAX);
    if (!id)
        return;
    send(Bindings::settingCommand("CommUpDown", *id));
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
    if (m_moDetect)
        m_moDetect->setItemIndex(detection);
    if (m_moLv)
        m_moLv->setItemIndex(f.rep(5));
    std::array<std::uint8_t, 6> rows{};
    for (int r = 0; r < 6; ++r)
        rows[std::size_t(r)] = f.rep(6 + r);
    kit::decodeCheckGrid(m_moCells, rows.data());
    if (m_moTime)
        m_moTime->setItemIndex(f.rep(12));
    if (m_moOsd)
        m_moOsd->setChecked(osd != 0);
    if (m_moOsdUd)
        m_moOsdUd->setItemIndex(f.rep(14));
    motionEnabling(detection != 0);
    if (m_moOsdUd)
        m_moOsdUd->setEnabled(osd != 0);
}

void Easy2Page::PowerOnSet()
{
    const FrameStore &f = m_ctx.frames();
    bool loadRead = false;
    if (!answersRead(f, loadRead))
        return;
    // What the load read is shown, not sent back, even when it came after the load's end.
    const QScopedValueRollback<bool> quiet(m_ctx.seq.SendSuppressed, m_ctx.seq.SendSuppressed || loadRead);
    if (m_blueBack)
        m_blueBack->setItemIndex(f.rep(4));
    if (m_pOnPos)
        m_pOnPos->setItemIndex(f.rep(5));
    if (m_pOnPUpDown)
        m_pOnPUpDown->setPosition(f.rep(6));
    if (m_pOnMask)
        m_pOnMask->setItemIndex(f.rep(7));
    if (m_pOnMUpDown)
        m_pOnMUpDown->setPosition(f.rep(8));
    if (m_colorBar)
        m_colorBar->setItemIndex(f.rep(9));
}

void Easy2Page::CommIDSet()
{
    const FrameStore &f = m_ctx.frames();
    bool loadRead = false;
    if (!answersRead(f, loadRead))
        return;
    // What the load read is shown, not sent back, even when it came after the load's end.
    const QScopedValueRollback<bool> quiet(m_ctx.seq.SendSuppressed, m_ctx.seq.SendSuppressed || loadRead);
    if (m_commUpDown)
        m_commUpDown->setPosition(f.rep(5));
    if (m_commMode)
        m_commMode->setItemIndex(f.rep(6));
}

} // namespace h7q8
