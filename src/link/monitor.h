#pragma once
// What goes over the line, told as it happens: every frame sent and received
// and everything the receiver threw away. The link and the receiver report to
// one listener when one is set; with none set this costs a pointer test.

#include <cstdint>
#include <span>

namespace h7q8 {

// Why received bytes were not a good reply.
enum class Rejection : std::uint8_t {
    Noise,      // bytes between frames that are no start byte
    Ack,        // a lone ACK outside a frame
    Nak,        // a lone NAK outside a frame
    MissingEtx, // the byte where ETX was due was another one; the frame is dropped
    BadCrc,     // the checksum did not match; the frame is dropped
    Dropped,    // bytes thrown away because too many were held during a dispatch
    Ignored,    // a good reply that came while replies were not being handled
};

class LinkMonitor
{
public:
    virtual ~LinkMonitor() = default;
    // A command frame, its 19 bytes as written.
    virtual void commandSent(std::span<const std::uint8_t> frame) = 0;
    // A block frame: its bytes as written (head, data, tail).
    virtual void blockSent(std::span<const std::uint8_t> frame) = 0;
    // A good reply frame, its 19 bytes.
    virtual void replyReceived(std::span<const std::uint8_t> frame) = 0;
    // Received bytes that were not a good reply. For Dropped, `count` bytes
    // were lost and `bytes` is empty; otherwise count is bytes.size().
    virtual void rejected(Rejection why, std::span<const std::uint8_t> bytes, std::int64_t count) = 0;
};

} // namespace h7q8
