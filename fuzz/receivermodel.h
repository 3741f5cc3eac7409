/*
 * ReceiverModel takes one byte per feed call and moves through Idle, Body, WaitEtx, CrcHigh and
 * CrcLow, keeping the frame bytes and the received CRC between calls. A result other than Nothing
 * comes only from Idle (Ack, Nak), WaitEtx (EtxError) or CrcLow (GoodReply, CrcError). Check and
 * Fail end the process with a message when a comparison fails.
 */
#pragma once
// The reply receiver's state table written out a second time, plainly, so the
// fuzz targets can hold the real receiver to it byte by byte.

#include "link/frame.h"
#include "link/receiver.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace h7q8::fuzz {

struct ReceiverModel {
    ReceiveState state = ReceiveState::Idle;
    std::array<std::uint8_t, 17> frame{};
    int length = 0;
    unsigned crc = 0;

    ReplyResult feed(std::uint8_t b)
    {
        switch (state) {
        case ReceiveState::Idle:
            // Only in Idle do STX, ACK and NAK mean anything; inside Body each of them is stored
            // as plain data.
            if (b == 0x02) {
                frame[0] = b;
                length = 1;
                state = ReceiveState::Body;
                return ReplyResult::Nothing;
            }
            if (b == 0x06)
                return ReplyResult::Ack;
            if (b == 0x15)
                return ReplyResult::Nak;
            return ReplyResult::Nothing;
        case ReceiveState::Body:
            frame[std::size_t(length)] = b;
            length += 1;
            // The frame now holds STX plus 15 body bytes, in positions 0 to 15.
            if (length == 16)
                state = ReceiveState::WaitEtx;
            return ReplyResult::Nothing;
        case ReceiveState::WaitEtx:
            // Any byte other than ETX drops the frame and returns to Idle, without storing that
            // byte.
            state = ReceiveState::Idle;
            if (b != 0x03)
                return ReplyResult::EtxError;
            frame[16] = b;
            length = 17;
            state = ReceiveState::CrcHigh;
            return ReplyResult::Nothing;
        case ReceiveState::CrcHigh:
            // The high byte comes first: 0x12 then 0x34 give 0x1234.
            crc = unsigned(b) << 8;
            state = ReceiveState::CrcLow;
            return ReplyResult::Nothing;
        case ReceiveState::CrcLow:
            crc |= b;
            state = ReceiveState::Idle;
            // The CRC covers frame[1] to frame[16], that is the body and the ETX but not the STX.
            return crc == Crc(frame.data() + 1, 16) ? ReplyResult::GoodReply : ReplyResult::CrcError;
        }
        return ReplyResult::Nothing;
    }

    // CRC-16/ARC bit by bit, as the protocol states it.
    static unsigned Crc(const std::uint8_t *bytes, int count)
    {
        unsigned r = 0;
        for (int i = 0; i < count; ++i) {
            r ^= bytes[i];
            for (int k = 0; k < 8; ++k)
                r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
        }
        return r;
    }
};

[[noreturn]] inline void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // abort() makes the fuzzer record the current input as a crash.
    std::abort();
}

inline void Check(bool ok, const char *what)
{
    if (!ok)
        Fail(what);
}

} // namespace h7q8::fuzz
