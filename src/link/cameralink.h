#pragma once
// The link controller: owns the line to the camera and the link state that
// every page shares (frame store, busy flag, receiver), sends command and
// block frames, and hands each good reply to the reply dispatch.

#include "frame.h"
#include "monitor.h"
#include "receiver.h"
#include "transport.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <vector>

namespace h7q8 {

class Dialogs;

class CameraLink : public QObject
{
    Q_OBJECT
public:
    CameraLink(Transport *transport, Dialogs &dialogs, QObject *parent = nullptr);

    // Closes the line if open, then opens `device` at `baud`; reports a failure
    // in the error box and returns false.
    bool CnctDataLink(const QString &device, int baud);
    void close();
    bool isOpen() const;
    // Whether the line was lost while open (adapter unplugged) and not yet reopened.
    bool lineLost() const { return m_lineLost; }
    QString device() const { return m_device; }

    bool DR_check() const;

    // Sends command bytes 1..count of the frame store as one command frame.
    void StxCommand(int count);
    // Fills command bytes 1..n and sends them; count defaults to n.
    void send(std::span<const std::uint8_t> bytes, int count = -1);
    void send(std::initializer_list<std::uint8_t> bytes, int count = -1)
    {
        send(std::span<const std::uint8_t>(bytes.begin(), bytes.size()), count);
    }
    // Sends the 2048-byte image as one block frame.
    void SohCommand(std::span<const std::uint8_t, BLOCK_DATA_SIZE> image);

    // Link start-up: status text, open the line, receiver idle. False when the open failed.
    bool Trans_Create(const QString &device);
    // After a lost line: opens `device` again without a box (the adapter may
    // not be ready yet; the caller tries again later). On success the link is
    // as after start-up and status panel 0 says so.
    bool reconnect(const QString &device);

    // Lines added to the open-error box for a device and the reason it did
    // not open (what the user can do about it); none when unset.
    void setOpenErrorAdvice(std::function<QString(const QString &device, const QString &reason)> advice)
    {
        m_openAdvice = std::move(advice);
    }

    // Told of every frame both ways and of what the receiver rejects; null: none.
    void setMonitor(LinkMonitor *monitor);
    LinkMonitor *monitor() const { return m_monitor; }
    // Cancel's link part: busy flag cleared, default cursor.
    void cancel();

    // Hourglass while waiting for the camera; the default cursor returns ~10 ms later
    // from cursor_timer.
    void Cursor_set(bool wait);
    bool waitCursor() const { return m_waitCursor; }

    FrameStore &store() { return m_store; }
    const FrameStore &store() const { return m_store; }
    void setCmd(int k, std::uint8_t value) { m_store.command[std::size_t(k)] = value; }

    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    int linkPhase() const { return m_linkPhase; }
    void setLinkPhase(int phase) { m_linkPhase = phase; }
    const ReplyReceiver &receiver() const { return m_receiver; }

    void setCameraIdSource(std::function<std::uint8_t()> source) { m_cameraId = std::move(source); }
    // The reply dispatch, run for each good reply.
    void setReplyHandler(std::function<void()> handler) { m_onReply = std::move(handler); }

    Transport *transport() const { return m_transport; }

    // Feeds received bytes as the line delivers them (Comm1CommReceive).
    void Comm1CommReceive(const QByteArray &bytes);

    // Received bytes held while a dispatch runs. A 9600-baud line brings under
    // 1 KB a second, so this loses nothing real; what comes beyond it is dropped
    // and counted.
    static constexpr qsizetype PENDING_LIMIT = 32 * 1024;
    // Receive errors that did not open a box of their own (they came while the
    // "sr_err1" box was open, or before the line gave a good reply again).
    int quietErrors() const { return m_quietErrors; }
    // Received bytes dropped because the held bytes reached PENDING_LIMIT.
    qint64 droppedBytes() const { return m_droppedBytes; }
    // Bytes received but not handled yet.
    qsizetype heldBytes() const { return m_pending.size() - m_pendingPos; }

signals:
    void statusText(int panel, const QString &text);
    void waitCursorChanged(bool wait);
    void blockSendStarted();  // the tabs are disabled while a block waits
    void blockSendWritten();  // the copy progress shows its end
    // The counts behind status panel 3: receive errors without a box of their
    // own, and bytes dropped while held bytes were at their bound.
    void receiveErrorsCounted(int errors, qint64 droppedBytes);
    // The line went away while open (reported once, before the box).
    void lineWentAway(const QString &reason);
    // A device was opened, at start-up, by Load, by a port change or by a reconnect.
    void lineOpened(const QString &device);

private:
    void processPending();
    void reportReply(bool handled);
    void onEtxError();
    void showCounts();
    void onLineLost(const QString &reason);
    void resetCounts();

    Transport *m_transport;
    Dialogs &m_dialogs;
    FrameStore m_store;
    ReplyReceiver m_receiver;
    bool m_busy = false;
    int m_linkPhase = 0;
    bool m_waitCursor = false;
    bool m_lineLost = false;
    bool m_closed = false;     // closed on purpose (shut-down): nothing is reported
    bool m_processing = false;
    bool m_boxOpen = false;    // the "sr_err1" box
    bool m_errorSpell = false; // an "sr_err1" box was shown and no good reply came since
    bool m_countsChanged = false;
    int m_quietErrors = 0;
    qint64 m_droppedBytes = 0;
    QByteArray m_pending;
    qsizetype m_pendingPos = 0;  // next byte of m_pending to handle
    std::vector<qsizetype> m_breaks; // bytes were dropped after these positions: frames break there
    QString m_device;
    int m_baud = 9600;
    QTimer m_cursorTimer;
    std::function<std::uint8_t()> m_cameraId;
    std::function<void()> m_onReply;
    LinkMonitor *m_monitor = nullptr;
    std::function<QString(const QString &, const QString &)> m_openAdvice;
};

} // namespace h7q8
