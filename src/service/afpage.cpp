/*
 * Turns AF sample replies into list lines and writes the list as a CR LF text file, and works the
 * AF page's buttons. One-time sampling clears m_continuous and sends one request. Start sets it,
 * and then every accepted sample reply asks again with the same code. Stop only clears the flag,
 * so the reply already on its way ends the run.
 */
#include "afpage.h"

#include "../link/frame.h"
#include "../ui/controls.h"
#include "../ui/wholefile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace h7q8 {

namespace af {

namespace {

// Reply bytes first..first+count-1 as one unsigned big-endian value.
std::uint32_t Value(const FrameStore &f, int first, int count)
{
    // Shifts each byte in, most significant first: bytes 12 34 56 give 0x123456. Up to four bytes
    // fit the 32-bit result.
    std::uint32_t v = 0;
    for (int k = first; k < first + count; ++k)
        v = v << 8 | f.rep(k);
    return v;
}

QString Hex(std::uint32_t value, int digits)
{
    // The value is zero-padded on the left to `digits` and never cut, so a value wider than
    // `digits` keeps all its digits.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<QString> SampleLine(const FrameStore &f)
{
    switch (f.rep(2)) {
    // Three 4-byte values, taken from reply bytes 3..6, 7..10 and 11..14.
    case CODE_AF_ONLY:
        return QStringLiteral("%1 %2 %3")
            .arg(Hex(Value(f, 3, 4), 8), Hex(Value(f, 7, 4), 8), Hex(Value(f, 11, 4), 8));
    // The values come from 3, 4 and 3 bytes (3..5, 6..9, 10..12) and the focus value from bytes
    // 13..14. Each 3-byte value is still padded to eight digits.
    case CODE_AF_FOCUS:
        return QStringLiteral("%1 %2 %3 %4")
            .arg(Hex(Value(f, 3, 3), 8), Hex(Value(f, 6, 4), 8), Hex(Value(f, 10, 3), 8),
                 Hex(Value(f, 13, 2), 4));
    default:
        return std::nullopt;
    }
}

QByteArray ListFileText(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Dropping the empty piece after a final LF makes "a\nb\n" give "a\r\nb\r\n". A text of one
    // "\n" gives a single "\r\n". Each line is written in the local 8-bit encoding.
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (const QString &line : lines) {
        out.append(line.toLocal8Bit());
        out.append("\r\n");
    }
    return out;
}

} // namespace af

const QString AfPage::TXT_FILTER = QStringLiteral("データ(*.txt)|*.txt|全てのファイル|*.*");
const QString AfPage::TXT_PATTERN = QStringLiteral("*.txt");

AfPage::AfPage(PageContext &ctx, QObject *parent) : Page(ctx, parent), m_saveName(TXT_PATTERN)
{
    setObjectName(QStringLiteral("AfPage"));
}

void AfPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_ui = BuildAfPage(sheet);
}

void AfPage::install()
{
    const std::pair<QPushButton *, void (AfPage::*)()> handlers[] = {
        {m_ui.oneTime, &AfPage::af_1timClick}, {m_ui.start, &AfPage::af_smp_startClick},
        {m_ui.stop, &AfPage::af_smp_stopClick}, {m_ui.clear, &AfPage::af_clearClick},
        {m_ui.save, &AfPage::af_saveClick},
    };
    for (const auto &[button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
}

std::uint8_t AfPage::chosenCode() const
{
    // Any index other than 1, including -1 for no selection, picks SAMPLE_CODES[0], "AF , Focus".
    const int item = m_ui.sel->itemIndex();
    return af::SAMPLE_CODES[item == 1 ? 1 : 0];
}

void AfPage::sendSample(std::uint8_t code)
{
    m_ctx.send({CLASS_READ, code}, 2);
}

void AfPage::af_1timClick()
{
    // The flag is cleared even if Trans_chk then fails. This ends any running series.
    m_continuous = false;
    if (m_ctx.Trans_chk())
        sendSample(chosenCode());
}

void AfPage::af_smp_startClick()
{
    if (!m_ctx.Trans_chk())
        return;
    // The flag is set only after Trans_chk has passed, so a refused start leaves sampling off.
    m_continuous = true;
    sendSample(chosenCode());
}

void AfPage::af_smp_stopClick()
{
    m_continuous = false;
}

void AfPage::af_clearClick()
{
    m_ui.memo->clear();
}

void AfPage::Trans_end_af_dbg()
{
    const FrameStore &f = m_ctx.frames();
    // Only accepted replies to read commands are sample candidates.
    if (f.rep(1) != ACCEPTED || f.cmd(1) != CLASS_READ)
        return;
    const std::optional<QString> line = af::SampleLine(f);
    if (!line)
        return; // the page's load and other replies: listed nowhere, never asked again
    m_ui.memo->appendPlainText(*line);
    // The kind stays the reply's, whatever af_sel shows now.
    if (m_continuous)
        sendSample(f.rep(2));
}

void AfPage::af_saveClick()
{
    const QString path = m_ctx.dialogs.saveFileName(m_saveName, TXT_FILTER);
    if (path.isEmpty())
        return;
    // The chosen path is kept for the next dialog even when overwriting is then declined or the
    // write fails.
    m_saveName = path;
    const QFileInfo info(path);
    if (info.exists()
        && !m_ctx.dialogs.confirm(QStringLiteral("Do you really want to over write %1?").arg(info.fileName()),
                                  QStringLiteral("Confirm")))
        return;
    if (!WriteWholeFile(path, af::ListFileText(m_ui.memo->toPlainText()))) {
        m_ctx.dialogs.fileWriteError();
        return;
    }
    // Only a file that was written is named as the one last saved.
    m_ui.fname->setText(path);
}

} // namespace h7q8
