/*
 * Turns the incoming byte stream into reply frames with a five-state machine. An STX opens a
 * frame, and fifteen more bytes fill it to sixteen. An ETX must follow, then a two-byte checksum
 * that is compared with FrameCrc. A lone ACK or NAK outside a frame returns a result of its own.
 * Each ACK or NAK, and each byte or frame thrown away, is passed to the monitor when one is set.
 * Any error returns the machine to Idle, so the next STX starts afresh.
 */
#include "receiver.h"

#include <algorithm>

namespace h7q8 {

ReplyResult ReplyReceiver::feed(std::uint8_t byte)
{
    switch (m_state) {
    case ReceiveState::Idle:
        if (byte == STX) {
            m_reply[0] = byte;
            m_length = 1;
            m_state = ReceiveState::Body;
        } else if (byte == ACK) {
            if (m_monitor)
                m_monitor->rejected(Rejection::Ack, {&byte, 1}, 1);
            return ReplyResult::Ack;
        } else if (byte == NAK) {
            if (m_monitor)
                m_monitor->rejected(Rejection::Nak, {&byte, 1}, 1);
            return ReplyResult::Nak;
        } else if (m_monitor) {
            m_monitor->rejected(Rejection::Noise, {&byte, 1}, 1);
        }
        return ReplyResult::Nothing;
    case ReceiveState::Body:
        m_reply[std::size_t(m_length++)] = byte;
        // Sixteen stored bytes are the STX plus fifteen body bytes; index 16 is kept for the ETX.
        if (m_length == 16)
            m_state = ReceiveState::WaitEtx;
        return ReplyResult::Nothing;
    case ReceiveState::WaitEtx:
        if (byte != ETX) {
            m_state = ReceiveState::Idle;
            if (m_monitor) {
                // The monitor sees the sixteen stored bytes plus the byte that stood where ETX was
                // due.
                std::array<std::uint8_t, 17> seen{};
                std::copy(m_reply.begin(), m_reply.begin() + 16, seen.begin());
                seen[16] = byte;
                m_monitor->rejected(Rejection::MissingEtx, seen, 17);
            }
            return ReplyResult::EtxError;
        }
        m_reply[16] = byte;
        m_length = 17;
        m_state = ReceiveState::CrcHigh;
        return ReplyResult::Nothing;
    case ReceiveState::CrcHigh:
        // The checksum comes high byte first: 0x12 then 0x34 gives 0x1234.
        m_crc = std::uint16_t(byte << 8);
        m_state = ReceiveState::CrcLow;
        return ReplyResult::Nothing;
    case ReceiveState::CrcLow:
        m_crc = std::uint16_t(m_crc | byte);
        m_state = ReceiveState::Idle;
        // The sum covers bytes 1 to 16, the body and the ETX, but not the STX.
        if (m_crc == FrameCrc(m_reply.data() + 1, 16))
            return ReplyResult::GoodReply;
        if (m_monitor) {
            std::array<std::uint8_t, REPLY_FRAME_SIZE> seen{};
            std::copy(m_reply.begin(), m_reply.end(), seen.begin());
            seen[17] = std::uint8_t(m_crc >> 8);
            seen[18] = byte;
            m_monitor->rejected(Rejection::BadCrc, seen, REPLY_FRAME_SIZE);
        }
        return ReplyResult::CrcError;
    }
    return ReplyResult::Nothing;
}

} // namespace h7q8
