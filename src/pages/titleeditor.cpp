/*
 * Sends the camera's 20-character title in four parts of five characters each, and merges the
 * title parts the camera echoes back into CName. A SetTitle click sends part 0. Each echo of one
 * of our part writes goes through TitleEcho, which merges its codes and then sends the next part.
 * The echo of part 3 ends the chain and enables SetTitle again. A change in the position list
 * sends one setting command. Every send first needs Trans_chk to pass, and the static character
 * functions forward to the title codec.
 */
#include "titleeditor.h"

#include "../link/protocol.h"
#include "../settings/titlecodec.h"
#include "bindings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace h7q8 {

// The character set lives with the settings table, which reads and writes the
// title without a window.
std::uint16_t TitleEditor::TitleCharTable(std::uint8_t byte)
{
    return title::CharCode(byte);
}

std::uint8_t TitleEditor::TitleByte(QChar c)
{
    return title::Byte(c);
}

QChar TitleEditor::TitleChar(std::uint8_t byte)
{
    return title::Char(byte);
}

QChar TitleEditor::TitleDecode(std::uint16_t code)
{
    return title::Decode(code);
}

std::uint16_t TitleEditor::TitleEncode(const QString &text, int position)
{
    return title::Encode(text, position);
}

TitleEditor::TitleEditor(PageContext &ctx, QLineEdit *name, QComboBox *position, QPushButton *set,
                         QObject *parent)
    : QObject(parent), m_ctx(ctx), m_name(name), m_position(position), m_set(set)
{
    setObjectName(QStringLiteral("TitleEditor"));
    // Each of the three controls may be null, or may later be destroyed, because they are held as
    // QPointer. A missing control is simply left unconnected.
    if (m_set) {
        m_set->setEnabled(true);
        connect(m_set, &QPushButton::clicked, this, [this] { SetTitleClick(); });
    }
    if (m_position)
        connect(m_position, &QComboBox::currentIndexChanged, this,
                [this](int item) { CtitleposChange(item); });
    // CName itself sends nothing: the title goes out only through SetTitle.
}

// Builds the frame from the write prefix bound to CName (bytes 1 on), then the part number in byte
// 4, then five codes high byte first in bytes 5..14. With j = 4 the last code lands in bytes 13
// and 14, which is why 14 bytes are sent. Title positions are 1-based: part 1 encodes positions
// 6..10. Nothing is sent when CName has no write binding.
void TitleEditor::SendPart(int part)
{
    const QString text = m_name ? m_name->text() : QString();
    CameraLink &link = m_ctx.link;
    const std::vector<std::uint8_t> prefix = Bindings::settingWrite(m_name.data());
    if (prefix.empty())
        return;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        link.setCmd(int(k) + 1, prefix[k]);
    link.setCmd(4, std::uint8_t(part));
    for (int j = 0; j < PartLength; ++j) {
        const std::uint16_t code = TitleEncode(text, PartLength * part + j + 1);
        link.setCmd(5 + 2 * j, HighByte(code));
        link.setCmd(6 + 2 * j, LowByte(code));
    }
    link.StxCommand(14);
}

// SetTitle stays disabled while the four-part chain runs. If Trans_chk fails, the button stays
// enabled and nothing goes out.
void TitleEditor::SetTitleClick()
{
    if (!m_ctx.Trans_chk())
        return;
    if (m_set)
        m_set->setEnabled(false);
    SendPart(0);
}

// An index of -1, which means no current item, sends nothing.
void TitleEditor::CtitleposChange(int item)
{
    if (item < 0 || !m_ctx.Trans_chk())
        return;
    if (const auto command = Bindings::settingCommand(m_position.data(), item); !command.empty())
        m_ctx.link.send(command);
}

void TitleEditor::TitlePartMerge(int part, const std::uint8_t *codes)
{
    // Only four parts exist; a part number outside them has no place in the title.
    if (!m_name || part < 0 || part >= PartCount)
        return;
    // Cutting and padding the text to exactly 20 characters keeps index 5 * part + j in range. For
    // example, part 2 overwrites indices 10..14 and leaves the rest as they were.
    QString text = m_name->text().left(TitleLength);
    text = text.leftJustified(TitleLength, QLatin1Char(' '));
    for (int j = 0; j < PartLength; ++j) {
        // The two bytes of each code arrive high first: 0x12, 0x34 give code 0x1234.
        const std::uint16_t code = std::uint16_t(codes[2 * j] * 256 + codes[2 * j + 1]);
        text[PartLength * part + j] = TitleDecode(code);
    }
    m_name->setText(text);
    if (part == PartCount - 1 && m_set)
        m_set->setEnabled(true);
}

void TitleEditor::TitleEcho()
{
    const FrameStore &f = m_ctx.frames();
    // In the reply, byte 4 is the echoed part number and bytes 5..14 are its five codes.
    const int echoed = f.rep(4);
    std::uint8_t codes[2 * PartLength];
    for (int k = 0; k < 2 * PartLength; ++k)
        codes[k] = f.rep(5 + k);
    TitlePartMerge(echoed, codes);

    // The chain goes on only from the echo of one of our own title part writes.
    const bool titleWrite = f.cmd(1) == CLASS_WRITE && f.cmd(2) == CODE_TITLE && f.cmd(3) == 0x01;
    // The chain stops after the write of part 3, and also when the echoed part number could not be
    // followed by another.
    if (!titleWrite || f.cmd(4) == PartCount - 1)
        return;
    if (echoed < 0 || echoed >= PartCount - 1)
        return;
    if (!m_ctx.Trans_chk())
        return;
    SendPart(echoed + 1);
}

} // namespace h7q8
