// The link controller fed bytes, sends, Cancel, boxes that stay open while
// bytes arrive, line loss and reopening, in any order. Checked at every step:
// the receiver follows the state table over every byte the link handled,
// every good reply is dispatched and every bad ETX is either boxed or counted,
// no two "sr_err1" boxes are open at once, each loss is reported once, the
// held bytes keep their bound, and nothing is left unhandled after a delivery.

#include "link/cameralink.h"
#include "receivermodel.h"
#include "support/faketransport.h"
#include "ui/dialogs.h"

#include <QCoreApplication>

#include <functional>

using namespace h7q8;
using namespace h7q8::fuzz;
using h7q8::test::FakeTransport;

namespace {

struct Input {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
    bool more() const { return pos < size; }
    std::uint8_t next() { return pos < size ? data[pos++] : 0; }
};

// Boxes that may stay open while the line delivers more bytes.
struct FuzzDialogs : ScriptedDialogs {
    void message(const QString &text, const QString &caption, MessageButtons buttons) override
    {
        const bool receiveBox = text == QLatin1String("sr_err1");
        if (receiveBox) {
            ++receiveBoxes;
            Check(++openReceiveBoxes == 1, "two sr_err1 boxes open at once");
        }
        if (whileOpen)
            whileOpen();
        if (receiveBox)
            --openReceiveBoxes;
        (void)caption;
        (void)buttons;
    }
    void error(const QString &text) override
    {
        if (text.contains(QLatin1String("was lost")))
            ++lossBoxes;
    }
    std::function<void()> whileOpen;
    int openReceiveBoxes = 0;
    int receiveBoxes = 0;
    int lossBoxes = 0;
};

QCoreApplication *App()
{
    static int argc = 1;
    static char name[] = "fuzz_link";
    static char *argv[] = {name, nullptr};
    static auto *app = new QCoreApplication(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    App();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in{data, size};
    FuzzDialogs dialogs;
    auto *line = new FakeTransport;
    CameraLink link(line, dialogs);
    line->setParent(&link);

    ReceiverModel model; // fed every byte the link is given, in the same order
    int goodReplies = 0, etxErrors = 0, dispatched = 0, expectedLosses = 0, boxesBefore = 0;
    bool modelValid = true; // false once bytes were dropped at the bound
    int nestedFeeds = 0;

    link.setReplyHandler([&] {
        ++dispatched;
        Check(link.heldBytes() <= CameraLink::PENDING_LIMIT, "held bytes past the bound");
        // A decoder may send the next command from inside the dispatch.
        if (in.more() && (in.next() & 1))
            link.send({0x31, 0x60, 0x00});
    });

    auto deliver = [&](const QByteArray &bytes) {
        const qint64 droppedBefore = link.droppedBytes();
        const qsizetype room = CameraLink::PENDING_LIMIT - link.heldBytes();
        // Bytes beyond the room are dropped: the model sees only those kept.
        const qsizetype kept = std::min<qsizetype>(bytes.size(), std::max<qsizetype>(room, 0));
        for (qsizetype i = 0; i < kept && modelValid; ++i) {
            const ReplyResult r = model.feed(std::uint8_t(bytes[i]));
            goodReplies += r == ReplyResult::GoodReply;
            etxErrors += r == ReplyResult::EtxError;
        }
        if (kept < bytes.size())
            modelValid = false;
        line->feed(bytes);
        Check(link.droppedBytes() - droppedBefore == bytes.size() - kept, "dropped bytes miscounted");
        Check(link.heldBytes() <= CameraLink::PENDING_LIMIT, "held bytes past the bound");
    };

    // While a box is open, the line may deliver a few more pieces.
    dialogs.whileOpen = [&] {
        if (nestedFeeds > 64 || !in.more())
            return;
        const int pieces = in.next() % 4;
        for (int p = 0; p < pieces && in.more(); ++p) {
            ++nestedFeeds;
            const int n = in.next() % 40;
            QByteArray bytes;
            for (int k = 0; k < n && in.more(); ++k)
                bytes += char(in.next());
            deliver(bytes);
        }
    };

    // The link resets its receiver and its counts: so does the model.
    auto startOver = [&] {
        model = ReceiverModel{};
        goodReplies = dispatched;
        etxErrors = 0;
        boxesBefore = dialogs.receiveBoxes;
        modelValid = true;
    };

    link.Trans_Create(QStringLiteral("/dev/ttyFUZZ"));
    while (in.more()) {
        const std::uint8_t op = in.next();
        switch (op % 9) {
        case 0: { // raw bytes
            const int n = in.next() % 64;
            QByteArray bytes;
            for (int k = 0; k < n && in.more(); ++k)
                bytes += char(in.next());
            deliver(bytes);
            break;
        }
        case 1: { // a good reply
            std::array<std::uint8_t, 3> reply{0xA0, in.next(), in.next()};
            deliver(BuildReplyFrame(reply));
            break;
        }
        case 2: { // a reply whose ETX is wrong
            QByteArray bad = BuildReplyFrame(std::array<std::uint8_t, 1>{0xA0});
            bad[16] = char(in.next() | 0x80);
            deliver(bad);
            break;
        }
        case 3: // a command
            link.send({0x31, in.next(), 0x00});
            break;
        case 4: // Cancel
            link.cancel();
            break;
        case 5: { // the line goes away
            const bool loss = line->isOpen() && !link.lineLost();
            expectedLosses += loss;
            switch (in.next() % 3) {
            case 0: line->unplug(); break;
            case 1: line->endOfFile(); break;
            default: line->errorWithoutData(); break;
            }
            if (loss) {
                // The link starts over at the next frame; its counts stay.
                model = ReceiverModel{};
            }
            break;
        }
        case 6: // Camera > Load after a loss, or any reopen
            line->lossInsideClose = in.next() & 1;
            link.Trans_Create(QStringLiteral("/dev/ttyFUZZ"));
            startOver();
            break;
        case 7: { // a block
            std::array<std::uint8_t, BLOCK_DATA_SIZE> image{};
            image[0] = in.next();
            link.SohCommand(image);
            break;
        }
        case 8: // shut-down and start again
            line->lossInsideClose = in.next() & 1;
            link.close();
            link.Trans_Create(QStringLiteral("/dev/ttyFUZZ"));
            startOver();
            break;
        }
        Check(link.heldBytes() == 0, "bytes left unhandled after a delivery");
        Check(dialogs.openReceiveBoxes == 0, "a box left open");
        Check(dialogs.lossBoxes == expectedLosses, "a loss reported other than once");
        if (modelValid) {
            Check(link.receiver().state() == model.state, "receiver state differs from the state table");
            Check(dispatched == goodReplies, "a good reply not dispatched, or one dispatched twice");
            Check(dialogs.receiveBoxes - boxesBefore + link.quietErrors() == etxErrors,
                  "a bad ETX neither boxed nor counted");
        }
    }
    return 0;
}
