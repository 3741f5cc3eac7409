#include "cameralink.h"

#include "../ui/dialogs.h"
#include "protocol.h"

#include <algorithm>

namespace h7q8 {

CameraLink::CameraLink(Transport *transport, Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_transport(transport), m_dialogs(dialogs)
{
    m_cursorTimer.setObjectName(QStringLiteral("cursor_timer"));
    m_cursorTimer.setSingleShot(true);
    m_cursorTimer.setInterval(10);
    connect(&m_cursorTimer, &QTimer::timeout, this, [this] {
        if (m_waitCursor) {
            m_waitCursor = false;
            emit waitCursorChanged(false);
        }
    });
    connect(m_transport, &Transport::bytesArrived, this, &CameraLink::Comm1CommReceive);
    connect(m_transport, &Transport::lineLost, this, &CameraLink::onLineLost);
}

bool CameraLink::CnctDataLink(const QString &device, int baud)
{
    m_closed = true; // closing the old line is no loss
    if (m_transport->isOpen())
        m_transport->close();
    m_closed = false;
    m_device = device;
    m_baud = baud;
    if (!m_transport->open(device, baud)) {
        QString text = QStringLiteral("オープンエラー ErrorCode = %1").arg(-1);
        const QString reason = m_transport->errorString();
        if (!reason.isEmpty())
            text += QStringLiteral("\n%1: %2").arg(device, reason);
        // What the user can do about it, where the window knows.
        const QString advice = m_openAdvice ? m_openAdvice(device, reason) : QString();
        if (!advice.isEmpty())
            text += QLatin1Char('\n') + advice;
        m_dialogs.error(text);
        return false;
    }
    m_lineLost = false;
    emit lineOpened(device);
    return true;
}

bool CameraLink::reconnect(const QString &device)
{
    m_closed = true;
    if (m_transport->isOpen())
        m_transport->close();
    m_closed = false;
    if (!m_transport->open(device, m_baud))
        return false;
    m_device = device;
    m_lineLost = false;
    m_receiver.reset();
    m_linkPhase = 2;
    m_busy = false;
    resetCounts();
    emit statusText(0, QStringLiteral("Comm. Reconnected"));
    emit lineOpened(device);
    return true;
}

void CameraLink::setMonitor(LinkMonitor *monitor)
{
    m_monitor = monitor;
    m_receiver.setMonitor(monitor);
}

void CameraLink::close()
{
    // Shut-down: whatever the dying line reports now opens no box.
    m_closed = true;
    m_transport->close();
}

bool CameraLink::isOpen() const
{
    return m_transport->isOpen();
}

bool CameraLink::DR_check() const
{
    return m_transport->isOpen() && m_transport->dsr();
}

void CameraLink::Cursor_set(bool wait)
{
    if (wait) {
        m_cursorTimer.stop();
        if (!m_waitCursor) {
            m_waitCursor = true;
            emit waitCursorChanged(true);
        }
    } else {
        m_cursorTimer.start();
    }
}

void CameraLink::StxCommand(int count)
{
    if (m_busy)
        return;
    if (m_lineLost || m_closed)
        return; // reported once when the line went away; Load reopens it
    const bool defaultCursor = m_store.cmd(1) == CLASS_RESET
                               || (m_store.cmd(2) == CODE_PRESET && m_store.cmd(3) == 0x00);
    const std::uint8_t id = m_cameraId ? m_cameraId() : 1;
    BuildCommandFrame(m_store.command, count, id);
    if (!m_transport->isOpen()) {
        Cursor_set(!defaultCursor);
        m_dialogs.error(QStringLiteral("通信が開始されていない。"));
        return;
    }
    // The frame leaves first: the cursor and the status bar are the window's
    // business and need not stand between a reply and the next command.
    const QByteArray frame(reinterpret_cast<const char *>(m_store.command.data()),
                           COMMAND_FRAME_SIZE);
    const bool written = m_transport->write(frame);
    if (written && m_monitor)
        m_monitor->commandSent(m_store.command);
    Cursor_set(!defaultCursor);
    if (!written) {
        if (m_lineLost || m_closed)
            return; // the line went away during the write: reported once already
        m_dialogs.error(QStringLiteral("入出力エラー ErrorCode = %1 (%2)")
                            .arg(-1)
                            .arg(m_transport->errorString()));
        return;
    }
    emit statusText(1, CommandText(m_store));
}

void CameraLink::send(std::span<const std::uint8_t> bytes, int count)
{
    int k = 1;
    for (std::uint8_t b : bytes)
        m_store.command[std::size_t(k++)] = b;
    StxCommand(count < 0 ? int(bytes.size()) : count);
}

void CameraLink::SohCommand(std::span<const std::uint8_t, BLOCK_DATA_SIZE> image)
{
    if (m_busy) {
        emit statusText(1, QStringLiteral("Busy"));
        return;
    }
    if (m_lineLost || m_closed)
        return;
    m_busy = true;
    emit blockSendStarted();
    Cursor_set(true);
    const QByteArray frame = BuildBlockFrame(image);
    if (!m_transport->isOpen()) {
        m_dialogs.error(QStringLiteral("通信が開始されていない。"));
        return;
    }
    // Never more than 512 bytes in one write: head, four data pieces, tail.
    const int pieces[][2] = {{0, 2}, {2, 512}, {514, 512}, {1026, 512}, {1538, 512}, {2050, 3}};
    for (const auto &piece : pieces) {
        if (!m_transport->write(frame.mid(piece[0], piece[1]))) {
            if (m_lineLost || m_closed)
                return;
            m_dialogs.error(QStringLiteral("入出力エラー ErrorCode = %1 (%2)")
                                .arg(-1)
                                .arg(m_transport->errorString()));
            return;
        }
    }
    if (m_monitor)
        m_monitor->blockSent(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t *>(frame.constData()), std::size_t(frame.size())));
    emit blockSendWritten();
}

bool CameraLink::Trans_Create(const QString &device)
{
    emit statusText(0, QStringLiteral("Comm. Connecting"));
    if (!CnctDataLink(device, 9600))
        return false;
    m_receiver.reset();
    m_linkPhase = 2;
    m_busy = false;
    resetCounts();
    return true;
}

void CameraLink::cancel()
{
    m_busy = false;
    Cursor_set(false);
}

void CameraLink::Comm1CommReceive(const QByteArray &bytes)
{
    // A dispatch that opens a modal box runs a nested event loop; bytes that
    // arrive meanwhile wait here and are handled, in order, when it returns.
    const qsizetype room = std::max<qsizetype>(PENDING_LIMIT - heldBytes(), 0);
    if (bytes.size() > room) {
        m_pending.append(bytes.constData(), room);
        m_droppedBytes += bytes.size() - room;
        if (m_monitor)
            m_monitor->rejected(Rejection::Dropped, {}, bytes.size() - room);
        // Whatever frame the held bytes end in cannot continue in the next ones.
        m_breaks.push_back(m_pending.size());
        m_countsChanged = true;
    } else {
        m_pending.append(bytes);
    }
    if (!m_processing)
        processPending();
}

void CameraLink::processPending()
{
    m_processing = true;
    for (;;) {
        while (!m_breaks.empty() && m_breaks.front() <= m_pendingPos) {
            m_receiver.reset();
            m_breaks.erase(m_breaks.begin());
        }
        if (m_pendingPos >= m_pending.size())
            break;
        if (m_closed)
            break; // shut down from inside a dispatch: nothing more is handled
        const auto byte = std::uint8_t(m_pending.at(m_pendingPos++));
        switch (m_receiver.feed(byte)) {
        case ReplyResult::GoodReply:
            m_errorSpell = false;
            if (m_monitor)
                reportReply(m_linkPhase == 2);
            if (m_linkPhase != 2)
                break;
            m_store.reply = m_receiver.reply();
            emit statusText(2, ReplyText(m_store));
            m_linkPhase = 2;
            Cursor_set(false);
            m_busy = false;
            if (m_onReply)
                m_onReply();
            break;
        case ReplyResult::EtxError:
            onEtxError();
            break;
        default:
            break;
        }
        // Handled bytes are let go now and then, so a long run of dispatches
        // does not keep them all.
        if (m_pendingPos >= PENDING_LIMIT) {
            m_pending.remove(0, m_pendingPos);
            for (qsizetype &at : m_breaks)
                at -= m_pendingPos;
            m_pendingPos = 0;
        }
    }
    m_pending.clear();
    m_pendingPos = 0;
    m_breaks.clear();
    m_processing = false;
    showCounts();
}

void CameraLink::reportReply(bool handled)
{
    std::array<std::uint8_t, REPLY_FRAME_SIZE> frame{};
    const auto &stored = m_receiver.reply();
    std::copy(stored.begin(), stored.end(), frame.begin());
    const std::uint16_t crc = FrameCrc(frame.data() + 1, 16);
    frame[17] = std::uint8_t(crc >> 8);
    frame[18] = std::uint8_t(crc & 0xFF);
    if (handled)
        m_monitor->replyReceived(frame);
    else
        m_monitor->rejected(Rejection::Ignored, frame, REPLY_FRAME_SIZE);
}

void CameraLink::onEtxError()
{
    // One box at a time, and one for a spell of noise: errors that come while
    // it is open, or before the line gives a good reply again, are counted.
    if (m_boxOpen || m_errorSpell) {
        ++m_quietErrors;
        m_countsChanged = true;
        return;
    }
    m_errorSpell = true;
    m_boxOpen = true;
    m_dialogs.message(QStringLiteral("sr_err1"), QStringLiteral("recv_chr"),
                      MessageButtons::OkCancel);
    m_boxOpen = false;
    showCounts();
}

void CameraLink::showCounts()
{
    if (!m_countsChanged)
        return;
    m_countsChanged = false;
    QString text = QStringLiteral("E:%1").arg(m_quietErrors);
    if (m_droppedBytes > 0)
        text += QStringLiteral(" D:%1").arg(m_droppedBytes);
    emit statusText(3, text);
    emit receiveErrorsCounted(m_quietErrors, m_droppedBytes);
}

void CameraLink::resetCounts()
{
    m_errorSpell = false;
    if (m_quietErrors == 0 && m_droppedBytes == 0)
        return;
    m_quietErrors = 0;
    m_droppedBytes = 0;
    emit statusText(3, QString());
    emit receiveErrorsCounted(0, 0);
}

void CameraLink::onLineLost(const QString &reason)
{
    if (m_lineLost || m_closed)
        return;
    m_lineLost = true;
    m_receiver.reset();
    emit statusText(0, QStringLiteral("Comm. Lost"));
    emit lineWentAway(reason);
    m_dialogs.error(QStringLiteral("The serial line to the camera was lost (%1).\n"
                                   "Reconnect the camera: the line opens again by itself when it\n"
                                   "comes back (or choose Camera > Load).")
                        .arg(reason));
}

} // namespace h7q8
