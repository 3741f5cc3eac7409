/*
 * Acts as a serial line for the window tests: it records writes and plays the camera's side. feed
 * and reply emit bytesArrived at once, inside the call, and the loss calls close the line and emit
 * lineLost. frames() joins all the writes and cuts them into command frames, so a frame split over
 * several writes still counts once. ReplyFrame and CommandFrame build checked frames with the
 * link's own builders.
 */
#include "faketransport.h"

#include "link/frame.h"

namespace h7q8::test {

bool FakeTransport::open(const QString &device, int)
{
    ++openCount;
    openedDevice = device;
    m_open = openSucceeds;
    // After a failed open, errorString gives openError, which may be empty.
    m_error = m_open ? QStringLiteral("fake line") : openError;
    return m_open;
}

void FakeTransport::close()
{
    // Whether the line was open is read before it is cleared, so a loss inside close is reported
    // only when an open line is closed.
    const bool wasOpen = m_open;
    m_open = false;
    if (wasOpen && lossInsideClose)
        emit lineLost(QStringLiteral("error inside close"));
}

bool FakeTransport::write(const QByteArray &bytes)
{
    if (!m_open)
        return false;
    writes.append(bytes);
    return true;
}

void FakeTransport::reply(std::initializer_list<std::uint8_t> replyBytes)
{
    feed(ReplyFrame(replyBytes));
}

void FakeTransport::unplug()
{
    // Unlike lose, unplug emits even when the line is already closed.
    m_open = false;
    emit lineLost(QStringLiteral("device removed"));
}

void FakeTransport::lose(const QString &reason)
{
    // This guard makes a second report of the same loss emit nothing.
    if (!m_open)
        return;
    m_open = false;
    emit lineLost(reason);
}

void FakeTransport::endOfFile()
{
    lose(QStringLiteral("the device hung up"));
}

void FakeTransport::errorWithoutData()
{
    lose(QStringLiteral("Error reading from device"));
}

QList<QByteArray> FakeTransport::frames() const
{
    const QByteArray all = writes.join();
    QList<QByteArray> out;
    // Leftover bytes at the end that do not make a whole frame are dropped; for example, 40 bytes
    // written give two 19-byte frames and 2 bytes are ignored.
    for (int i = 0; i + COMMAND_FRAME_SIZE <= all.size(); i += COMMAND_FRAME_SIZE)
        out.append(all.mid(i, COMMAND_FRAME_SIZE));
    return out;
}

QList<QByteArray> FakeTransport::commands(int n) const
{
    QList<QByteArray> out;
    for (const QByteArray &f : frames())
        out.append(f.mid(1, n));
    return out;
}

QByteArray ReplyFrame(std::initializer_list<std::uint8_t> replyBytes)
{
    return BuildReplyFrame(std::span<const std::uint8_t>(replyBytes.begin(), replyBytes.size()));
}

QByteArray CommandFrame(std::initializer_list<std::uint8_t> commandBytes, std::uint8_t id, int count)
{
    std::array<std::uint8_t, COMMAND_FRAME_SIZE> frame{};
    // Command bytes are placed from index 1 onward, and byte 0 and the rest stay zero until
    // BuildCommandFrame runs; a negative count means "as many as were given".
    int k = 1;
    for (auto b : commandBytes)
        frame[std::size_t(k++)] = b;
    BuildCommandFrame(frame, count < 0 ? int(commandBytes.size()) : count, id);
    return QByteArray(reinterpret_cast<const char *>(frame.data()), COMMAND_FRAME_SIZE);
}

QByteArray Bytes(const char *hex)
{
    // Spaces are removed before decoding, so "31 60 00" gives three bytes.
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

} // namespace h7q8::test
