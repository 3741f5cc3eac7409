/*
 * Connects page controls to camera commands. Each binding keeps a command prefix in a Qt handler,
 * appends the control's value and sends the bytes through the page context's link. The prefix
 * comes from the caller, or from the settings-table row whose control name matches the widget's
 * objectName. When no row matches, the name is reported and nothing is connected. Radio groups,
 * check boxes and edits send from their own change signals once Trans_chk agrees, while track bars
 * arm a named throttle timer whose tick sends the latest position.
 */
#include "bindings.h"

#include "../link/frame.h"
#include "../link/protocol.h"
#include "../settings/settings.h"
#include "../ui/controls.h"
#include "pagekit.h"
#include "statusdecoder.h"

#include <QCheckBox>
#include <QLineEdit>

namespace h7q8 {

Bindings::Bindings(PageContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

// Returns a copy of the row's write prefix; callers take an empty result to mean there is nothing
// to bind.
std::vector<std::uint8_t> Bindings::settingWrite(const char *control)
{
    const settings::Setting *row = settings::ByControl(QString::fromLatin1(control));
    if (!row) {
        PageContext::reportMissing(QStringLiteral("setting of ") + QString::fromLatin1(control));
        return {};
    }
    return row->write;
}

std::vector<std::uint8_t> Bindings::settingCommand(const char *control, int value)
{
    const settings::Setting *row = settings::ByControl(QString::fromLatin1(control));
    if (!row) {
        PageContext::reportMissing(QStringLiteral("setting of ") + QString::fromLatin1(control));
        return {};
    }
    return settings::WriteCommand(*row, value);
}

std::vector<std::uint8_t> Bindings::settingWrite(const QObject *control)
{
    // A null control gives an empty prefix, like a missing row, but reports nothing.
    return control ? settingWrite(control->objectName().toLatin1().constData())
                   : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> Bindings::settingCommand(const QObject *control, int value)
{
    return control ? settingCommand(control->objectName().toLatin1().constData(), value)
                   : std::vector<std::uint8_t>{};
}

void Bindings::radio(RadioGroup *group, bool disableSelf)
{
    // An empty prefix means the row was missing and already reported, so no handler is connected.
    if (auto prefix = settingWrite(group); !prefix.empty())
        radio(group, std::move(prefix), disableSelf);
}

void Bindings::check(QCheckBox *box)
{
    if (auto prefix = settingWrite(box); !prefix.empty())
        check(box, std::move(prefix));
}

void Bindings::bar(TrackBar *bar, const char *timerName, bool unchecked)
{
    if (auto prefix = settingWrite(bar); !prefix.empty())
        this->bar(bar, timerName, std::move(prefix), unchecked);
}

void Bindings::edit(QLineEdit *edit, EditValue kind)
{
    if (auto prefix = settingWrite(edit); !prefix.empty())
        this->edit(edit, std::move(prefix), kind);
}

void Bindings::send(const std::vector<std::uint8_t> &bytes, int count)
{
    m_ctx.link.send(bytes, count);
}

void Bindings::radio(RadioGroup *group, std::vector<std::uint8_t> prefix, bool disableSelf, int count)
{
    connect(group, &RadioGroup::itemIndexChanged, this,
            [this, group, prefix = std::move(prefix), disableSelf, count](int item) {
                // A cleared group shows no value to send.
                if (item < 0 || !m_ctx.Trans_chk())
                    return;
                // Disabled before sending, so a second choice cannot follow until the group is
                // enabled again.
                if (disableSelf)
                    group->setEnabled(false);
                auto bytes = prefix;
                // The item index is the value byte: item 2 with prefix {A, B} sends {A, B, 2}.
                bytes.push_back(std::uint8_t(item));
                send(bytes, count);
            });
}

void Bindings::check(QCheckBox *box, std::vector<std::uint8_t> prefix)
{
    connect(box, &QCheckBox::toggled, this, [this, prefix = std::move(prefix)](bool checked) {
        if (!m_ctx.Trans_chk())
            return;
        auto bytes = prefix;
        bytes.push_back(checked ? 1 : 0);
        send(bytes);
    });
}

void Bindings::edit(QLineEdit *e, std::vector<std::uint8_t> prefix, EditValue kind,
                    std::vector<std::uint8_t> suffix)
{
    connect(e, &QLineEdit::textChanged, this,
            [this, prefix = std::move(prefix), kind, suffix = std::move(suffix)](const QString &text) {
                editChanged(text, prefix, kind, suffix);
            });
}

void Bindings::editChanged(const QString &text, const std::vector<std::uint8_t> &prefix,
                           EditValue kind, const std::vector<std::uint8_t> &suffix)
{
    // Only text of exactly this length sends: 4 for HexWord, 2 for HexByte, else
    // NUMBER_EDIT_LENGTH. Any other length counts as partial typing.
    const int length = kind == EditValue::HexWord ? 4 : kind == EditValue::HexByte ? 2 : NUMBER_EDIT_LENGTH;
    if (text.size() != length || !m_ctx.Trans_chk())
        return;
    auto bytes = prefix;
    if (kind == EditValue::HexWord) {
        const std::int32_t value = HexText(text);
        // HexText gives a negative value for text it cannot read, and that is sent as 0xFF 0xFF;
        // "1A2B" sends 0x1A 0x2B.
        const unsigned word = value < 0 ? 0xFFFFu : unsigned(value);
        bytes.push_back(HighByte(word));
        bytes.push_back(LowByte(word));
    } else {
        bool ok = false;
        int value = 0;
        if (kind == EditValue::HexByte) {
            value = HexText(text);
            ok = value >= 0;
        } else {
            // Decimal text such as "42" sends the single byte 0x2A.
            value = text.trimmed().toInt(&ok, 10);
        }
        if (!ok) {
            // A value the camera was not meant to get is not sent at all.
            m_ctx.dialogs.error(NotAnInteger(text));
            return;
        }
        bytes.push_back(std::uint8_t(value));
    }
    // The suffix follows the value, so the command is prefix, value, suffix.
    bytes.insert(bytes.end(), suffix.begin(), suffix.end());
    send(bytes);
}

Bindings::BarBinding *Bindings::addBar(TrackBar *bar, const char *timerName)
{
    // A deque keeps earlier elements in place on emplace_back, so the references the handlers
    // capture below stay valid.
    BarBinding &b = m_bars.emplace_back();
    b.bar = bar;
    // The timer is parented to this object, which owns it.
    b.timer = new BarTimer(QString::fromLatin1(timerName), BarInterval, this);
    b.timer->setTick([this, &b] { barTick(b); });
    connect(bar, &QSlider::valueChanged, this, [this, &b] { armBar(b); });
    return &b;
}

void Bindings::bar(TrackBar *bar, const char *timerName, std::vector<std::uint8_t> prefix,
                   bool unchecked)
{
    BarBinding *b = addBar(bar, timerName);
    b->prefix = std::move(prefix);
    b->unchecked = unchecked;
}

void Bindings::editBar(TrackBar *bar, const char *timerName, QLineEdit *target, bool needsOwnEnabled)
{
    BarBinding *b = addBar(bar, timerName);
    b->target = target;
    b->needsOwnEnabled = needsOwnEnabled;
}

BarTimer *Bindings::barTimer(const QString &name) const
{
    // A linear search by the timer's objectName; if two timers share a name, the first one bound
    // wins.
    for (const BarBinding &b : m_bars)
        if (b.timer->objectName() == name)
            return b.timer;
    return nullptr;
}

void Bindings::armBar(BarBinding &b)
{
    // Values shown by a page load are not sent back.
    if (m_ctx.seq.TransferStep != 0)
        return;
    if (b.needsOwnEnabled && !ownEnabled(b.bar))
        return;
    b.timer->arm(); // an armed timer keeps counting from the first move
}

void Bindings::barTick(BarBinding &b)
{
    if (!b.timer->isArmed())
        return; // nothing moved since the last send
    if (!b.unchecked && !m_ctx.Trans_chk())
        return; // stays armed and tries again one interval later
    b.timer->disarm();
    // The position is read at the tick, so only the latest one is sent, however many moves armed
    // the timer.
    const int position = b.bar->value();
    if (b.target) {
        // No bytes are sent from here; the edit's own handler sends once its text changes, and
        // position 300 becomes the word 0x012C.
        b.target->setText(HexWordText(unsigned(position) & 0xFFFF));
        return;
    }
    auto bytes = b.prefix;
    // Only the low byte of the position is sent.
    bytes.push_back(std::uint8_t(position));
    send(bytes);
}

} // namespace h7q8
