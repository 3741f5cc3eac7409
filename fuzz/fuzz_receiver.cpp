// The reply receiver fed arbitrary byte streams, held to the state table at
// every byte: same result, same state, and a good reply's bytes as received.

#include "receivermodel.h"

using namespace h7q8;
using namespace h7q8::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ReplyReceiver rx;
    ReceiverModel model;
    for (std::size_t i = 0; i < size; ++i) {
        const ReplyResult got = rx.feed(data[i]);
        const ReplyResult want = model.feed(data[i]);
        Check(got == want, "result differs from the state table");
        Check(rx.state() == model.state, "state differs from the state table");
        if (got == ReplyResult::GoodReply) {
            for (int k = 0; k < REPLY_STORED_SIZE; ++k)
                Check(rx.reply()[std::size_t(k)] == model.frame[std::size_t(k)], "good reply bytes differ");
            Check(rx.reply()[0] == STX && rx.reply()[16] == ETX, "good reply without STX and ETX");
        }
    }
    // reset() always returns to Idle.
    rx.reset();
    Check(rx.state() == ReceiveState::Idle, "reset leaves a state other than Idle");
    return 0;
}
