/*
 * Builds the three frame shapes the link exchanges (command, block, reply), renders bytes as
 * upper-case hex and parses hex text back. Each frame starts with a start byte, ends its body with
 * ETX, and carries FrameCrc of everything from byte 1 through ETX, stored high byte first.
 */
#include "frame.h"

namespace h7q8 {

// A reflected CRC-16 with polynomial 0xA001, starting from zero and taking each byte low bit
// first; a count of 0 gives 0.
std::uint16_t FrameCrc(const std::uint8_t *bytes, int count)
{
    std::uint16_t crc = 0;
    for (int i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// The caller has already filled bytes 1..count. Bytes count+1..15 are zeroed: count 3, for
// example, zeroes bytes 4..15. Byte 15 is then set to the camera id whatever count was.
void BuildCommandFrame(std::array<std::uint8_t, COMMAND_FRAME_SIZE> &frame, int count,
                       std::uint8_t cameraId)
{
    frame[0] = STX;
    for (int k = 1; k <= 15; ++k)
        if (k > count)
            frame[std::size_t(k)] = 0x00;
    frame[15] = cameraId;
    frame[16] = ETX;
    // Covers bytes 1..16, ETX included, so the two CRC bytes at 17 and 18 close a 19-byte frame.
    const std::uint16_t crc = FrameCrc(frame.data() + 1, 16);
    frame[17] = std::uint8_t(crc >> 8);
    frame[18] = std::uint8_t(crc & 0xFF);
}

// The kind byte is at 1, the data runs from byte 2 up to ETX at 2050, and the CRC over bytes
// 1..2050 sits at 2051 and 2052: 2053 bytes in all.
QByteArray BuildBlockFrame(std::span<const std::uint8_t, BLOCK_DATA_SIZE> image)
{
    QByteArray frame(BLOCK_FRAME_SIZE, '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(frame.data());
    bytes[0] = SOH;
    bytes[1] = BLOCK_KIND;
    std::copy(image.begin(), image.end(), bytes + 2);
    bytes[2050] = ETX;
    const std::uint16_t crc = FrameCrc(bytes + 1, 2050);
    bytes[2051] = std::uint8_t(crc >> 8);
    bytes[2052] = std::uint8_t(crc & 0xFF);
    return frame;
}

QByteArray BuildReplyFrame(std::span<const std::uint8_t> replyBytes)
{
    QByteArray frame(REPLY_FRAME_SIZE, '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(frame.data());
    bytes[0] = STX;
    // Reply bytes past the fifteenth are not copied. Fewer bytes leave the zeros the array was
    // made with, and byte 15 is not overwritten as it is in a command.
    for (std::size_t i = 0; i < replyBytes.size() && i < 15; ++i)
        bytes[i + 1] = replyBytes[i];
    bytes[16] = ETX;
    const std::uint16_t crc = FrameCrc(bytes + 1, 16);
    bytes[17] = std::uint8_t(crc >> 8);
    bytes[18] = std::uint8_t(crc & 0xFF);
    return frame;
}

static const char HEX_DIGITS[] = "0123456789ABCDEF";

QString HexByteText(unsigned value)
{
    // Only the low byte is shown: 0x1A5 gives "A5".
    value &= 0xFF;
    const QChar digits[2] = {QChar(HEX_DIGITS[value >> 4]), QChar(HEX_DIGITS[value & 0xF])};
    return QString(digits, 2);
}

QString HexWordText(unsigned value)
{
    return HexByteText((value >> 8) & 0xFF) + HexByteText(value & 0xFF);
}

QString HexLongText(std::uint32_t value)
{
    return HexWordText(value >> 16) + HexWordText(value & 0xFFFF);
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

int HexPairValue(QChar high, QChar low)
{
    const int h = HexDigitValue(high), l = HexDigitValue(low);
    return (h < 0 || l < 0) ? -1 : h * 16 + l;
}

// Takes digits of either case, four bits each. No digits gives 0 and any non-digit gives -1. Past
// eight digits, the earliest ones shift out of the 32 bits.
std::int32_t HexText(const QString &text)
{
    std::uint32_t value = 0;
    for (QChar c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return -1;
        value = (value << 4) | std::uint32_t(digit);
    }
    return std::int32_t(value);
}

namespace {
// Bytes as upper-case hexadecimal pairs, made in one piece: the status bar
// shows one after every command and every reply.
template <std::size_t N>
QString HexRun(const std::array<std::uint8_t, N> &bytes, int first, int count)
{
    QString text(2 * count, Qt::Uninitialized);
    QChar *out = text.data();
    for (int k = first; k < first + count; ++k) {
        const unsigned value = bytes[std::size_t(k)];
        *out++ = QChar(HEX_DIGITS[value >> 4]);
        *out++ = QChar(HEX_DIGITS[value & 0xF]);
    }
    return text;
}
} // namespace

QString CommandText(const FrameStore &store)
{
    // Bytes 1..14, 28 characters; the start byte, the camera id at 15, ETX and CRC are left out.
    return HexRun(store.command, 1, 14);
}

QString ReplyText(const FrameStore &store)
{
    // Reply bytes 1..15, 30 characters, without the start byte, ETX or CRC.
    return HexRun(store.reply, 1, 15);
}

} // namespace h7q8
