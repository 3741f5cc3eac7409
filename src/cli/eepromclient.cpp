/*
 * Drives the camera one command at a time over the transport. transact frames the command bytes,
 * clears leftover input, writes, and then waits in waitForReply until one of four things happens:
 * a good reply echoes the command, the line is lost, a stop is set, or the time-out lapses. Only a
 * time-out leads to another try. onBytes only queues arriving bytes; waitForReply feeds them
 * through the receiver. readWord and sendRecord go through transact, while sendReset writes once
 * and waits for nothing.
 */
#include "eepromclient.h"

#include "../link/protocol.h"
#include "../link/transport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace h7q8 {

namespace {
// The longest sleep, in ms, between looks at the stop flag when one is given.
constexpr qint64 STOP_LOOK_MS = 100;
}

EepromClient::EepromClient(Transport &line, Options options, QObject *parent)
    : QObject(parent), m_line(line), m_options(options)
{
    connect(&m_line, &Transport::bytesArrived, this, &EepromClient::onBytes);
    // Only records the loss; transact and waitForReply check m_lost before each try and after each
    // wake.
    connect(&m_line, &Transport::lineLost, this, [this](const QString &reason) {
        m_lost = true;
        m_lostReason = reason;
    });
}

void EepromClient::onBytes(const QByteArray &bytes)
{
    m_pending.append(bytes);
}

EepromClient::Wait EepromClient::waitForReply(std::span<const std::uint8_t> sent, int match, Reply &reply)
{
    QDeadlineTimer deadline(m_options.timeoutMs);
    QEventLoop loop;
    // Woken by bytes, by the loss of the line, or at the deadline: no polling.
    QTimer alarm;
    alarm.setSingleShot(true);
    QObject::connect(&alarm, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_line, &Transport::bytesArrived, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(&m_line, &Transport::lineLost, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    for (;;) {
        while (!m_pending.isEmpty()) {
            const auto byte = std::uint8_t(m_pending.front());
            m_pending.remove(0, 1);
            if (m_receiver.feed(byte) != ReplyResult::GoodReply)
                continue;
            const Reply &r = m_receiver.reply();
            bool answers = true;
            // Compares reply bytes 2..match+1 with command bytes 1..match, cut short by a shorter
            // command. For readWord (match 3), reply[2..4] must equal CODE_EEPROM and the two
            // address bytes. With match 0, any good reply answers.
            for (int k = 0; k < match && k + 1 < int(sent.size()); ++k)
                answers = answers && r[std::size_t(k + 2)] == sent[std::size_t(k + 1)];
            if (answers) {
                reply = r;
                return Wait::Reply;
            }
            // A late answer to an earlier try: not this command's.
        }
        if (m_lost)
            return Wait::LineLost;
        if (stopped())
            return Wait::Stopped;
        if (deadline.hasExpired())
            return Wait::TimedOut;
        // A stop is looked for a few times a second; nothing else wakes this loop for it.
        qint64 wake = std::max<qint64>(1, deadline.remainingTime());
        if (m_options.stop)
            wake = std::min<qint64>(wake, STOP_LOOK_MS);
        alarm.start(int(wake));
        loop.exec();
    }
}

QByteArray EepromClient::frame(std::span<const std::uint8_t> bytes) const
{
    std::array<std::uint8_t, COMMAND_FRAME_SIZE> frame{};
    // At most 15 bytes fill frame bytes 1..15; any further input bytes are dropped before
    // BuildCommandFrame completes the frame.
    const int count = int(std::min<std::size_t>(bytes.size(), 15));
    for (int k = 0; k < count; ++k)
        frame[std::size_t(k + 1)] = bytes[std::size_t(k)];
    BuildCommandFrame(frame, count, m_options.cameraId);
    return QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.size()));
}

std::optional<EepromClient::Reply> EepromClient::transact(std::span<const std::uint8_t> bytes, int match,
                                                         QString &error)
{
    // Built once; every retry writes these same bytes.
    const QByteArray wire = frame(bytes);
    // With retries 3 this writes up to four times, each followed by a wait of timeoutMs.
    for (int attempt = 0; attempt <= m_options.retries; ++attempt) {
        if (stopped()) {
            error = QStringLiteral("interrupted");
            return std::nullopt;
        }
        if (m_lost || !m_line.isOpen()) {
            error = QStringLiteral("the line to the camera was lost: %1").arg(m_lostReason);
            return std::nullopt;
        }
        // Drops partial or stale input before the write. A late answer to an earlier try that
        // arrives afterwards is still skipped by the match check in waitForReply.
        m_receiver.reset();
        m_pending.clear();
        if (!m_line.write(wire)) {
            error = QStringLiteral("the line refused the command: %1").arg(m_line.errorString());
            return std::nullopt;
        }
        Reply reply{};
        switch (waitForReply(bytes, match, reply)) {
        case Wait::Reply:
            // Counted before the status check, so refused replies count too.
            ++m_replies;
            // A refusal ends the call at once and is never retried.
            if (reply[1] != ACCEPTED) {
                error = QStringLiteral("the camera refused the command (status 0x%1)")
                            .arg(HexByteText(reply[1]));
                return std::nullopt;
            }
            return reply;
        case Wait::LineLost:
            error = QStringLiteral("the line to the camera was lost: %1").arg(m_lostReason);
            return std::nullopt;
        case Wait::Stopped:
            error = QStringLiteral("interrupted");
            return std::nullopt;
        case Wait::TimedOut:
            ++m_timeouts;
            break;
        }
    }
    // For example, retries 3 and timeout 1000 give "after 4 tries of 1000 ms".
    error = QStringLiteral("no reply from the camera after %1 tries of %2 ms")
                .arg(m_options.retries + 1)
                .arg(m_options.timeoutMs);
    return std::nullopt;
}

std::optional<std::uint16_t> EepromClient::readWord(int address, QString &error)
{
    const std::uint8_t command[] = {CLASS_READ, CODE_EEPROM, std::uint8_t(address >> 8),
                                    std::uint8_t(address & 0xFF)};
    const auto reply = transact(command, 3, error);
    if (!reply)
        return std::nullopt;
    // The word is reply byte 5 (high) followed by byte 6 (low).
    return std::uint16_t((*reply)[5] << 8 | (*reply)[6]);
}

bool EepromClient::sendRecord(std::span<const std::uint8_t, 15> record, QString &error)
{
    // A word record is answered with its code and address repeated.
    return transact(record, 3, error).has_value();
}

bool EepromClient::sendReset(std::span<const std::uint8_t, 15> record, QString &error)
{
    // Sent once: a second reset would restart the camera again.
    if (m_lost || !m_line.isOpen()) {
        error = QStringLiteral("the line to the camera was lost: %1").arg(m_lostReason);
        return false;
    }
    // There is no retry loop and no wait, unlike transact.
    if (!m_line.write(frame(record))) {
        error = QStringLiteral("the line refused the reset: %1").arg(m_line.errorString());
        return false;
    }
    // A loss the line has already reported is seen here, not after the run.
    QCoreApplication::processEvents();
    if (m_lost) {
        error = QStringLiteral("the line to the camera was lost: %1").arg(m_lostReason);
        return false;
    }
    return true;
}

} // namespace h7q8
