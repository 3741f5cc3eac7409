#include "linepage.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../ui/controls.h"
#include "bindings.h"
#include "pagekit.h"
#include "statusdecoder.h"

#include <QLineEdit>
#include <QPushButton>

namespace h7q8 {

namespace {

void setOwnEnabled(QWidget *w, bool on)
{
    if (w)
        w->setEnabled(on);
}

} // namespace

std::uint8_t BiasStep(std::uint8_t value, bool downArrow)
{
    if (downArrow)
        return value == 0xFF ? value : std::uint8_t(value + 1);
    return value == 0x00 ? value : std::uint8_t(value - 1);
}

LinePage::LinePage(PageContext &ctx, QObject *parent) : Page(ctx, parent)
{
    setObjectName(QStringLiteral("LinePage"));
}

void LinePage::build(QWidget *sheet)
{
    setSheet(sheet);
    auto *panel5 = new QWidget(sheet);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->setGeometry(0, 0, 712, 466);
    m_ui = BuildLinePage(panel5);
}

LoadCommand LinePage::loadStep(int step, QString &error)
{
    if (step < 2)
        return PageLoad::loadStep(step, error);
    return command({CLASS_READ, std::uint8_t(step == 2 ? CODE_BIAS : CODE_LANGUAGE)});
}

void LinePage::install()
{
    connect(m_ui.irisSet, &QPushButton::clicked, this, &LinePage::IRISAdjustSetClick);
    connect(m_ui.irisExit, &QPushButton::clicked, this, &LinePage::IRISAdjustExitClick);
    connect(m_ui.adjustGo, &QPushButton::clicked, this, &LinePage::AdjustGoClick);
    m_bind = new Bindings(m_ctx, this);
    m_bind->edit(m_ui.biasNum, {CLASS_WRITE, CODE_BIAS}, EditValue::HexByte);
    connect(m_ui.biasSpin, &SpinButton::downClick, this, [this] { BiasSpin(true); });
    connect(m_ui.biasSpin, &SpinButton::upClick, this, [this] { BiasSpin(false); });
}

void LinePage::decode()
{
    Trans_end_line();
}

void LinePage::IRISAdjustSetClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Digital zoom off first; its echo enters the iris adjustment.
    setOwnEnabled(m_ui.irisSet, false);
    m_ctx.send({CLASS_WRITE, CODE_LENS, SUB_DIGITAL_ZOOM, 0x00});
}

void LinePage::IRISAdjustExitClick()
{
    if (!m_ctx.Trans_chk())
        return;
    m_ctx.send({CLASS_WRITE, CODE_LEVEL, SUB_LEVEL_IRIS, 0x01});
}

void LinePage::AdjustGoClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // Digital zoom off first; its echo starts the lens adjustment.
    setOwnEnabled(m_ui.adjustGo, false);
    m_ctx.send({CLASS_WRITE, CODE_LENS, SUB_DIGITAL_ZOOM, 0x00});
}

void LinePage::BiasSpin(bool downArrow)
{
    if (!m_ctx.Trans_chk())
        return;
    const std::int32_t value = HexText(m_ui.biasNum->text());
    if (value < 0 || value > 0xFF) {
        m_ctx.dialogs.error(NotAnInteger(m_ui.biasNum->text()));
        return;
    }
    // The edit's own handler sends the new value.
    m_ui.biasNum->setText(HexByteText(BiasStep(std::uint8_t(value), downArrow)));
}

void LinePage::IrisAdjusting(bool on)
{
    setOwnEnabled(m_ui.biasNum, on);
    setOwnEnabled(m_ui.biasSpin, on);
    setOwnEnabled(m_ui.irisExit, on);
    setOwnEnabled(m_ui.adjustGo, !on);
    if (!on)
        setOwnEnabled(m_ui.irisSet, true);
}

void LinePage::Trans_end_line()
{
    const FrameStore &f = m_ctx.frames();
    // Refusals are ignored here without a message; reads are the common decoder's.
    if (f.rep(1) != ACCEPTED || f.cmd(1) != CLASS_WRITE)
        return;
    switch (f.rep(2)) {
    case CODE_LENS:
        if (m_ctx.common)
            m_ctx.common->LensStatusReply(true);
        break;
    case CODE_LENS_SEARCH:
        m_ctx.followUp({CLASS_WRITE, CODE_LENS, SUB_LENS_ADJUST, 0x01});
        break;
    case CODE_LEVEL:
        if (f.rep(3) != SUB_LEVEL_IRIS)
            break;
        if (f.rep(4) == 0)
            IrisAdjusting(true);
        else if (f.rep(4) == 1)
            IrisAdjusting(false);
        break;
    default:
        break;
    }
}

void LinePage::cancelled()
{
    ReleaseWaitingStep();
}

void LinePage::left()
{
    // The echoes now go to the page on show, which does not continue the steps.
    ReleaseWaitingStep();
}

void LinePage::ReleaseWaitingStep()
{
    // An echo that will not come must not lock the procedures for the rest of
    // the run: a step still waiting goes back to idle. An iris adjustment
    // already entered stays, so that Exit can still leave it.
    if (ownEnabled(m_ui.irisExit))
        return;
    setOwnEnabled(m_ui.irisSet, true);
    setOwnEnabled(m_ui.adjustGo, true);
}

} // namespace h7q8
