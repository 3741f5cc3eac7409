#include "copypage.h"

#include "../link/protocol.h"
#include "../pages/pagekit.h"
#include "../ui/controls.h"
#include "../ui/wholefile.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace h7q8 {

namespace {


} // namespace

const QString CopyPage::DAT_FILTER = QStringLiteral("データ(*.dat)|*.dat|すべてのファイル|*.*");
const QString CopyPage::DAT_PATTERN = QStringLiteral("*.dat");

CopyPage::CopyPage(PageContext &ctx, QObject *parent)
    : Page(ctx, parent), m_saveName(DAT_PATTERN), m_openName(DAT_PATTERN)
{
    setObjectName(QStringLiteral("CopyPage"));
    m_words.fill(camerafile::NO_WORD);
    m_image.fill(0xFF);
}

CopyPage::~CopyPage() = default;

void CopyPage::build(QWidget *sheet)
{
    setSheet(sheet);
    m_ui = BuildCopyPage(sheet);
}

void CopyPage::install()
{
    connect(m_ui.ctop, &QPushButton::clicked, this, [this] { CtopOK2Click(); });
    connect(m_ui.ptoc, &QPushButton::clicked, this, [this] { ptocOkClick(); });
    connect(m_ui.ptoc2, &QPushButton::clicked, this, [this] { ptocOk2Click(); });
    connect(&m_ctx.link, &CameraLink::blockSendWritten, this, [this] {
        if (mode() == PcToCameraBatch && m_running)
            m_ui.progress->setValue(m_ui.progress->maximum());
    });
}

int CopyPage::mode() const
{
    return m_ui.select->itemIndex();
}

void CopyPage::setMode(int mode)
{
    m_ui.select->setItemIndex(mode);
}

int CopyPage::ctop_adr_chk(int value)
{
    if (value != 0)
        return value;
    m_words.fill(camerafile::NO_WORD);
    return camerafile::WORDS;
}

void CopyPage::begin(int mode, const QString &caption, bool clearName)
{
    // A new start ends whatever an earlier one left behind.
    m_running = false;
    closeFile();
    m_replay = {};
    m_nextRecord = 0;
    setMode(mode);
    m_ui.caption->setText(caption);
    m_ui.progress->setValue(0);
    m_ui.complete->hide();
    if (clearName)
        m_ui.fname->setText(QString());
}

void CopyPage::abandon()
{
    closeFile();
    m_running = false;
    setMode(Idle);
}

void CopyPage::stop()
{
    m_running = false;
    closeFile();
}

void CopyPage::finish()
{
    m_running = false;
    closeFile();
    m_ui.complete->show();
    setMode(Idle);
}

void CopyPage::closeFile()
{
    if (m_file.isOpen())
        m_file.close();
}

void CopyPage::readError()
{
    m_ctx.dialogs.fileReadError();
}

void CopyPage::cancelled()
{
    stop();
}

void CopyPage::resetSent()
{
    // The reset closes the data file; a batch copy's own reset comes after its end.
    stop();
}

void CopyPage::left()
{
    stop();
}

// ---- Camera->PC ----------------------------------------------------------

void CopyPage::CtopOK2Click()
{
    if (!m_ctx.Trans_chk())
        return;
    begin(CameraToPc, QStringLiteral("Camera->PC"));
    const QString path = m_ctx.dialogs.saveFileName(m_saveName, DAT_FILTER);
    if (path.isEmpty())
        return abandon();
    m_saveName = path;
    const QFileInfo info(path);
    if (info.exists()
        && !m_ctx.dialogs.confirm(QStringLiteral("Do you really want to over write %1?").arg(info.fileName()),
                                  QStringLiteral("Confirm")))
        return abandon();
    m_ui.fname->setText(path);
    ctop_adr_chk(0);
    m_running = true;
    m_nextAddress = 0;
    m_ctx.send({CLASS_READ, CODE_EEPROM, 0x00, 0x00}, 4);
    m_ui.progress->setMaximum(camerafile::WORDS);
    m_ui.progress->setValue(0);
}

void CopyPage::Trans_end_ctop()
{
    const FrameStore &f = m_ctx.frames();
    const int a = f.repWord(3);
    const auto w = std::uint16_t(f.repWord(5));
    // Only the answer to the word asked for moves the copy on: a reply of
    // another command, or of another address, would leave a word unread.
    if (f.rep(2) != CODE_EEPROM || a >= camerafile::WORDS || a != m_nextAddress)
        return;
    m_words[std::size_t(a)] = w;
    m_ui.progress->setValue(a);
    if (a < camerafile::WORDS - 1) {
        m_nextAddress = a + 1;
        m_ctx.send({CLASS_READ, CODE_EEPROM, HighByte(m_nextAddress),
                    LowByte(m_nextAddress)},
                   4);
        return;
    }
    m_running = false;
    if (!writeCopyFile(m_ui.fname->text())) {
        // The word buffer survives; the mode stays at Camera->PC.
        m_ctx.dialogs.fileWriteError();
        return;
    }
    finish();
}

bool CopyPage::writeCopyFile(const QString &path)
{
    // Written whole or not at all: an existing file is replaced only by a complete new one.
    return WriteWholeFile(path, camerafile::FormatCameraFile(m_words));
}

// ---- PC->Camera ----------------------------------------------------------

bool CopyPage::sameNameUsable() const
{
    // The open dialog's name before any file was chosen is its pattern, not a file.
    return !m_openName.isEmpty() && m_openName != DAT_PATTERN && !m_openName.contains(u'*');
}

QString CopyPage::chooseOpenFile(bool sameApplies)
{
    if (m_ui.same->isChecked()) {
        if (sameApplies && sameNameUsable())
            return m_openName;
        m_ui.same->setChecked(false);
    }
    const QString path = m_ctx.dialogs.openFileName(m_openName, DAT_FILTER);
    if (!path.isEmpty())
        m_openName = path;
    return path;
}

void CopyPage::ptocOkClick()
{
    if (!m_ctx.Trans_chk())
        return;
    begin(PcToCameraSingle, QStringLiteral("PC->Camera(Single)"));
    const QString path = chooseOpenFile(true);
    if (path.isEmpty())
        return abandon();
    m_ui.fname->setText(path);
    m_ui.same->setChecked(true);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        readError();
        return abandon();
    }
    m_ui.progress->setMaximum(int(std::min<qint64>(m_file.size(), INT_MAX)));
    m_ui.progress->setValue(0);
    // Every line up to where the replay stops is read and checked before the
    // first goes out: a camera left half old, half new cannot be put right.
    const QByteArray data = m_file.readAll();
    const bool readFailed = m_file.error() != QFileDevice::NoError;
    closeFile();
    if (!readFailed)
        m_replay = camerafile::ParseReplay(data);
    if (readFailed || !m_replay.ok) {
        readError();
        return abandon();
    }
    if (!make_frec())
        return abandon(); // nothing to send: an empty file, or an empty first line
    m_running = true;
    sendRecord();
}

bool CopyPage::make_frec()
{
    if (m_nextRecord >= m_replay.records.size())
        return false;
    const camerafile::Record &record = m_replay.records[m_nextRecord++];
    for (int k = 0; k < camerafile::RECORD_BYTES; ++k)
        m_ctx.link.setCmd(k + 1, record.bytes[std::size_t(k)]);
    return true;
}

void CopyPage::sendRecord()
{
    m_sentCode = m_ctx.link.store().cmd(2);
    m_ctx.link.StxCommand(camerafile::RECORD_BYTES);
    m_ui.progress->setValue(int(std::min<qsizetype>(m_replay.ends[m_nextRecord - 1], INT_MAX)));
    // Every word record before it was answered; the reset restarts the camera,
    // and its reply, if any, finds the copy ended.
    if (m_ctx.link.store().cmd(1) == camerafile::KIND_END)
        finish();
}

void CopyPage::singleStep()
{
    // The reply must answer the line outstanding; another command's reply
    // does not mean that line arrived.
    if (m_ctx.frames().rep(2) != m_sentCode)
        return;
    if (!make_frec())
        return finish(); // the last line was answered
    sendRecord();
}

void CopyPage::ptocOk2Click()
{
    m_ui.complete->hide();
    if (!m_ctx.Trans_chk())
        return;
    begin(PcToCameraBatch, QStringLiteral("PC->Camera"), false);
    // The name shown on the page says whether a file was taken before.
    const QString path = chooseOpenFile(!m_ui.fname->text().isEmpty());
    if (path.isEmpty())
        return abandon();
    m_ui.fname->setText(path);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        readError();
        return abandon();
    }
    m_ui.progress->setMaximum(int(std::min<qint64>(m_file.size(), INT_MAX)));
    m_ui.progress->setValue(16);
    if (!make_allrec())
        return abandon();
    m_ui.progress->setValue(m_ui.progress->value() + 256);
    m_ctx.enablePageControl();
    m_ui.same->setFocus();
    m_running = true;
    m_ctx.link.SohCommand(m_image);
}

bool CopyPage::make_allrec()
{
    const QByteArray data = m_file.readAll();
    const bool readFailed = m_file.error() != QFileDevice::NoError;
    closeFile();
    std::optional<camerafile::Image> image;
    if (!readFailed)
        image = camerafile::ParseBlockImage(data);
    if (!image) {
        // Nothing of a file that could not be read to its end is sent.
        readError();
        return false;
    }
    m_image = *image;
    return true;
}

void CopyPage::batchReplied()
{
    m_ui.progress->setValue(m_ui.progress->maximum());
    m_running = false;
    if (auto *reset = m_ctx.ctl<QAction>(QStringLiteral("Reset1")))
        reset->trigger();
    m_ui.same->setChecked(true);
    finish();
}

// ---- Replies -------------------------------------------------------------

void CopyPage::Trans_end_copy()
{
    if (m_ctx.frames().rep(1) != ACCEPTED) {
        ReplyAccepted(m_ctx); // the " Error " box
        stop();
        return;
    }
    if (!m_running)
        return; // the page's own load, or a reply after the copy stopped
    switch (mode()) {
    case CameraToPc:
        Trans_end_ctop();
        break;
    case PcToCameraSingle:
        singleStep();
        break;
    case PcToCameraBatch:
        batchReplied();
        break;
    default:
        break;
    }
}

} // namespace h7q8
