/*
 * Records what the link reports into a ring of fixed size. Each event is stamped by the clock and
 * keeps at most 19 of its bytes plus how many bytes it stood for. push is the one way in, and it
 * closes any open noise run: consecutive noise reports grow one entry until something else is
 * logged or the log is cleared. The added, changes and clears counters let a view tell what
 * changed without comparing entries. The free functions turn an entry into its shown columns.
 */
#include "monitorlog.h"

#include "frame.h"
#include "protocol.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace h7q8 {

// A limit below 1 becomes 1, so the ring is never empty and the modulo in at and push never
// divides by zero.
MonitorLog::MonitorLog(int limit, std::function<qint64()> clock)
    : m_limit(std::max(limit, 1)), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        // A shared pointer holds the timer so the lambda, and with it the clock, can be copied;
        // times count from construction.
        m_clock = [timer] { return timer->elapsed(); };
    }
    // Room for the whole history at once: adding never reallocates.
    m_ring.resize(std::size_t(m_limit));
}

const MonitorEntry &MonitorLog::at(int i) const
{
    // Callers keep i in 0..size()-1; m_first is the slot of the oldest entry.
    return m_ring[(m_first + std::size_t(i)) % m_ring.size()];
}

MonitorEntry &MonitorLog::push(EntryKind kind, std::span<const std::uint8_t> bytes, qint64 count)
{
    std::size_t slot;
    // When not full, the entry goes in the slot after the newest. When full, the oldest slot is
    // reused and m_first moves on: with limit 3 and m_first 1, slot 1 is written and slot 2
    // becomes the oldest.
    if (m_size < m_ring.size()) {
        slot = (m_first + m_size) % m_ring.size();
        ++m_size;
    } else {
        slot = m_first; // the oldest goes
        m_first = (m_first + 1) % m_ring.size();
    }
    MonitorEntry &e = m_ring[slot];
    e.ms = m_clock();
    e.kind = kind;
    // A 2053-byte block keeps its first 19 bytes, with count 2053.
    e.kept = std::uint8_t(std::min<std::size_t>(bytes.size(), MonitorEntry::SHOWN));
    std::copy_n(bytes.begin(), e.kept, e.bytes.begin());
    e.count = count;
    ++m_added;
    ++m_changes;
    m_noiseOpen = false;
    return e;
}

void MonitorLog::commandSent(std::span<const std::uint8_t> frame)
{
    push(EntryKind::Command, frame, qint64(frame.size()));
}

void MonitorLog::blockSent(std::span<const std::uint8_t> frame)
{
    push(EntryKind::Block, frame, qint64(frame.size()));
}

void MonitorLog::replyReceived(std::span<const std::uint8_t> frame)
{
    push(EntryKind::Reply, frame, qint64(frame.size()));
}

void MonitorLog::rejected(Rejection why, std::span<const std::uint8_t> bytes, std::int64_t count)
{
    switch (why) {
    case Rejection::Noise:
        // A run of noise is one entry, however long.
        if (m_noiseOpen && m_size > 0) {
            // The newest entry is at m_first + m_size - 1. Its kept bytes fill up to 19, while
            // count adds up every byte of the run.
            MonitorEntry &e = m_ring[(m_first + m_size - 1) % m_ring.size()];
            for (std::uint8_t b : bytes)
                if (e.kept < MonitorEntry::SHOWN)
                    e.bytes[e.kept++] = b;
            e.count += count;
            ++m_changes;
            return;
        }
        push(EntryKind::Noise, bytes, count);
        m_noiseOpen = true;
        return;
    case Rejection::Ack:
        push(EntryKind::Ack, bytes, count);
        return;
    case Rejection::Nak:
        push(EntryKind::Nak, bytes, count);
        return;
    case Rejection::MissingEtx:
        push(EntryKind::MissingEtx, bytes, count);
        return;
    case Rejection::BadCrc:
        push(EntryKind::BadCrc, bytes, count);
        return;
    case Rejection::Dropped:
        push(EntryKind::Dropped, bytes, count);
        return;
    case Rejection::Ignored:
        push(EntryKind::Ignored, bytes, count);
        return;
    }
}

void MonitorLog::clear()
{
    m_first = 0;
    m_size = 0;
    m_noiseOpen = false;
    ++m_changes;
    // Entries are only forgotten, not erased. added is left alone, so a view can still count new
    // entries across a clear.
    ++m_clears;
}

QString MonitorLog::text(CommandNamer namer) const
{
    QString out;
    // Room for about 110 characters per line.
    out.reserve(int(m_size) * 110);
    for (int i = 0; i < size(); ++i) {
        out += EntryLine(at(i), namer);
        out += QLatin1Char('\n');
    }
    return out;
}

QString EntryTime(const MonitorEntry &e)
{
    return QString::number(e.ms);
}

QString EntryDirection(const MonitorEntry &e)
{
    return e.sent() ? QStringLiteral("TX") : QStringLiteral("RX");
}

QString EntryHex(const MonitorEntry &e)
{
    QString text;
    text.reserve(e.kept * 3 + 24);
    for (int i = 0; i < e.kept; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += HexByteText(e.bytes[std::size_t(i)]);
    }
    // Dropped entries keep no bytes, and their count is told in the decoded column instead. A
    // block shows its 19 bytes, then "… (2053 bytes)".
    if (e.count > e.kept && e.kind != EntryKind::Dropped)
        text += QStringLiteral(" … (%1 bytes)").arg(e.count);
    return text;
}

namespace {

QString Hex(std::uint8_t b)
{
    return HexByteText(b);
}

// Command code and sub-code, bytes 2 and 3 of a frame.
QString CodeText(const MonitorEntry &e)
{
    // Bytes 2 and 3 are read only when at least four were kept.
    if (e.kept < 4)
        return {};
    return QStringLiteral("cmd %1 sub %2").arg(Hex(e.bytes[2]), Hex(e.bytes[3]));
}

// A command by its class and codes: "read cmd 60 sub 00".
QString CommandCodes(const MonitorEntry &e)
{
    const std::uint8_t cls = e.bytes[1];
    if (cls == CLASS_RESET)
        return QStringLiteral("reset");
    if (cls == CLASS_READ)
        return QStringLiteral("read ") + CodeText(e);
    if (cls == CLASS_WRITE)
        return QStringLiteral("write ") + CodeText(e);
    return QStringLiteral("class %1 ").arg(Hex(cls)) + CodeText(e);
}

} // namespace

QString EntryDecoded(const MonitorEntry &e, CommandNamer namer)
{
    switch (e.kind) {
    case EntryKind::Command: {
        // The namer sees bytes 1..14, not the camera id at byte 15; the id is appended to whatever
        // name results.
        if (e.kept < COMMAND_FRAME_SIZE)
            return QStringLiteral("command");
        QString what = namer ? namer(e.bytes.data() + 1, 14) : QString();
        if (what.isEmpty())
            what = CommandCodes(e);
        return what + QStringLiteral(" id %1").arg(Hex(e.bytes[15]));
    }
    case EntryKind::Block:
        return QStringLiteral("block frame, %1 bytes").arg(e.count);
    case EntryKind::Reply:
    case EntryKind::Ignored: {
        if (e.kept < 4)
            return QStringLiteral("reply");
        const std::uint8_t status = e.bytes[1];
        // Any status other than ACCEPTED is shown as refused.
        QString text = QStringLiteral("reply %1 status %2 %3")
                           .arg(CodeText(e), Hex(status),
                                status == ACCEPTED ? QStringLiteral("accepted")
                                                   : QStringLiteral("refused"));
        if (e.kind == EntryKind::Ignored)
            text += QStringLiteral(" (not handled: the link was not ready)");
        return text;
    }
    case EntryKind::Noise:
        return e.count == 1 ? QStringLiteral("noise: 1 byte outside a frame")
                            : QStringLiteral("noise: %1 bytes outside a frame").arg(e.count);
    case EntryKind::Ack:
        return QStringLiteral("ACK");
    case EntryKind::Nak:
        return QStringLiteral("NAK");
    case EntryKind::MissingEtx:
        // The byte is shown only when exactly 17 bytes, 0..16, were kept.
        return QStringLiteral("missing ETX: byte 16 is %1, frame dropped")
            .arg(e.kept == 17 ? Hex(e.bytes[16]) : QStringLiteral("?"));
    case EntryKind::BadCrc: {
        if (e.kept < REPLY_FRAME_SIZE)
            return QStringLiteral("CRC mismatch, frame dropped");
        // The received CRC, high byte first, set against FrameCrc of bytes 1..16 as received.
        const unsigned got = unsigned(e.bytes[17]) << 8 | e.bytes[18];
        const unsigned want = FrameCrc(e.bytes.data() + 1, 16);
        return QStringLiteral("CRC mismatch: received %1, computed %2, frame dropped")
            .arg(HexWordText(got), HexWordText(want));
    }
    case EntryKind::Dropped:
        return QStringLiteral("%1 bytes dropped: too many held while a reply was handled")
            .arg(e.count);
    }
    // Reached only by a kind value outside the enumeration.
    return {};
}

QString EntryLine(const MonitorEntry &e, CommandNamer namer)
{
    return EntryTime(e) + QLatin1Char('\t') + EntryDirection(e) + QLatin1Char('\t') + EntryHex(e)
           + QLatin1Char('\t') + EntryDecoded(e, namer);
}

} // namespace h7q8
