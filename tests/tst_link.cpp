// The reply receiver and the link controller: frames in, frames out.

#include "link/cameralink.h"
#include "link/receiver.h"
#include "support/faketransport.h"
#include "ui/dialogs.h"

#include <QSignalSpy>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {
// Feeds bytes one by one; returns the results that were not Nothing.
QList<ReplyResult> feedAll(ReplyReceiver &rx, const QByteArray &bytes)
{
    QList<ReplyResult> out;
    for (char c : bytes) {
        // Each char is converted to std::uint8_t before feed, so a byte such as 0xFF reaches the
        // receiver as 255 rather than as a negative value.
        const ReplyResult r = rx.feed(std::uint8_t(c));
        if (r != ReplyResult::Nothing)
            out.append(r);
    }
    return out;
}

// Message boxes that stay open while `whileOpen` runs, as a modal box's own
// event loop lets the line deliver bytes meanwhile.
struct ModalDialogs : ScriptedDialogs {
    // The base class records the text first, then the open count goes up for the duration of the
    // call; maxOpen keeps the highest nesting seen, so a test can tell whether a second box was
    // ever opened while one was still showing.
    void message(const QString &text, const QString &caption, MessageButtons buttons) override
    {
        ScriptedDialogs::message(text, caption, buttons);
        ++open;
        maxOpen = std::max(maxOpen, open);
        if (whileOpen) {
            // The callback runs from a local copy, so code inside it that reassigns or clears
            // whileOpen does not destroy the function while it is still running.
            auto run = whileOpen;
            run();
        }
        --open;
    }
    std::function<void()> whileOpen;
    int open = 0;
    int maxOpen = 0;
};

// Byte 16 of a reply frame is where the receiver expects ETX, so overwriting it turns any payload
// into a frame that ends in EtxError; the code byte lets callers build many bad frames that differ
// from each other.
QByteArray BadEtxFrame(std::uint8_t code)
{
    QByteArray bad = ReplyFrame({0xA0, code, 0x00});
    bad[16] = 0x00;
    return bad;
}

// Builds an open CameraLink over a FakeTransport. Captured replies go into `replies` and panel
// texts into `status`, and `onReply` lets a test hook into each dispatch. The handlers capture
// `this`, so a fixture must stay where it was built.
struct LinkFixture {
    LinkFixture()
    {
        line = new FakeTransport;
        link = std::make_unique<CameraLink>(line, dialogs);
        // Parenting the transport to the link lets the unique_ptr's delete of the link also delete
        // the transport through Qt's object tree, so no separate delete is written for `line`.
        line->setParent(link.get());
        link->setReplyHandler([this] {
            // The reply text is recorded before onReply runs, so inside onReply `replies.size()`
            // already counts the current reply.
            replies.append(ReplyText(link->store()));
            if (onReply)
                onReply();
        });
        QObject::connect(link.get(), &CameraLink::statusText, link.get(),
                         [this](int panel, const QString &t) { status[panel] = t; });
        // The return value is ignored here; every test that uses the fixture starts from a line
        // that the fake opened.
        link->Trans_Create(QStringLiteral("/dev/ttyFAKE"));
    }
    // Declared before `link`, so the dialogs are constructed before the link receives them and are
    // destroyed after it.
    ModalDialogs dialogs;
    FakeTransport *line;
    std::unique_ptr<CameraLink> link;
    QStringList replies;
    QString status[4];
    std::function<void()> onReply;
};
} // namespace

// Registers the list type with Qt's meta-type system, which addColumn and QFETCH need for the
// `results` column.
Q_DECLARE_METATYPE(QList<ReplyResult>)

class TestLink : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the input bytes, the non-Nothing results expected in arrival order, and the
    // receiver state after the last byte, stored as an int.
    void receiverTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<ReplyResult>>("results");
        QTest::addColumn<int>("endState");
        const QByteArray good = ReplyFrame({0xA0, 0x60, 0x01, 0x02, 0x03});
        QByteArray swapped = good;
        // Bytes 17 and 18 carry the CRC. Exchanging them leaves the ETX at byte 16 intact, so the
        // frame fails only at the CRC check.
        std::swap(swapped[17], swapped[18]);
        QByteArray badEtx = good;
        badEtx[16] = 0x04;
        // The payload holds the ASCII values STX, ETX, ACK and NAK; inside a frame body they must
        // be taken as data, not as framing.
        QByteArray stxInside = ReplyFrame({0xA0, 0x02, 0x03, 0x06, 0x15});

        using R = QList<ReplyResult>;
        QTest::newRow("good frame") << good << R{ReplyResult::GoodReply} << int(ReceiveState::Idle);
        // Bytes that arrive while Idle and do not start a frame, including a stray ETX value, are
        // skipped and give no result.
        QTest::newRow("noise before") << (QByteArray("\x00\x41\xFF\x03", 4) + good)
                                      << R{ReplyResult::GoodReply} << int(ReceiveState::Idle);
        QTest::newRow("ack and nak between frames")
            << (QByteArray("\x06\x15", 2) + good)
            << R{ReplyResult::Ack, ReplyResult::Nak, ReplyResult::GoodReply} << int(ReceiveState::Idle);
        QTest::newRow("control values inside a frame") << stxInside << R{ReplyResult::GoodReply}
                                                       << int(ReceiveState::Idle);
        QTest::newRow("crc bytes swapped") << swapped << R{ReplyResult::CrcError} << int(ReceiveState::Idle);
        QTest::newRow("etx missing") << badEtx.left(17) << R{ReplyResult::EtxError} << int(ReceiveState::Idle);
        QTest::newRow("short frame completed by the next one")
            << (good.left(10) + good)
            // the first 10 bytes plus 6 of the next fill the body; byte 16 of the
            // merged frame is not ETX
            << R{ReplyResult::EtxError} << int(ReceiveState::Idle);
        // Twelve bytes stop in the body, with no result yet.
        QTest::newRow("half a frame") << good.left(12) << R{} << int(ReceiveState::Body);
        // Eighteen bytes end just after the CRC high byte, so the receiver waits in CrcLow for
        // byte 18.
        QTest::newRow("stops at crc high") << good.left(18) << R{} << int(ReceiveState::CrcLow);
    }
    void receiverTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<ReplyResult>, results);
        QFETCH(int, endState);
        // A fresh receiver for each row, so no state carries over from an earlier row.
        ReplyReceiver rx;
        QCOMPARE(feedAll(rx, bytes), results);
        QCOMPARE(int(rx.state()), endState);
    }

    void receiverRecoversAfterError()
    {
        ReplyReceiver rx;
        const QByteArray good = ReplyFrame({0xA0, 0x1A, 0x03, 0x01});
        QByteArray bad = good;
        // XOR with a nonzero value always changes the CRC low byte, so the check must fail.
        bad[18] = char(bad[18] ^ 0x5A);
        QCOMPARE(feedAll(rx, bad + good), (QList<ReplyResult>{ReplyResult::CrcError, ReplyResult::GoodReply}));
        // The receiver's reply buffer is one position ahead of the payload list: payload element 2
        // (0x03) is read at index 3 and element 3 (0x01) at index 4.
        QCOMPARE(rx.reply()[3], std::uint8_t(0x03));
        QCOMPARE(rx.reply()[4], std::uint8_t(0x01));
    }

    void commandSendWritesOneFrame()
    {
        LinkFixture f;
        // The id returned here goes into the written frame; CommandFrame is given the same 7 to
        // build the expected bytes.
        f.link->setCameraIdSource([] { return std::uint8_t(7); });
        f.link->send({0x31, 0x60, 0x00});
        QCOMPARE(f.line->writes.size(), 1);
        QCOMPARE(f.line->writes[0], CommandFrame({0x31, 0x60, 0x00}, 7));
        // Panel 1 shows the command in hex, padded with zeros: 3 bytes give 6 digits plus 22
        // zeros, 28 characters.
        QCOMPARE(f.status[1], QStringLiteral("316000") + QString(22, u'0'));
        QVERIFY(f.link->waitCursor());
        // A plain command sets the wait cursor but not busy; in busyRule only a block send makes
        // the link busy.
        QVERIFY(!f.link->busy());
    }

    // The rows list which commands set the wait cursor and which keep the default one: reset and
    // the three-byte preset set keep it, while the four-byte preset item and the read set it.
    void defaultCursorCommands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("wait");
        QTest::newRow("reset") << Bytes("F1") << false;
        QTest::newRow("preset set") << Bytes("21 20 00") << false;
        QTest::newRow("preset item") << Bytes("21 20 02 01") << true;
        QTest::newRow("read") << Bytes("31 1C 00") << true;
    }
    void defaultCursorCommands()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, wait);
        LinkFixture f;
        for (int k = 0; k < command.size(); ++k)
            f.link->setCmd(k + 1, std::uint8_t(command[k]));
        f.link->StxCommand(int(command.size()));
        QCOMPARE(f.link->waitCursor(), wait);
    }

    void goodReplyDispatchesAndShows()
    {
        LinkFixture f;
        f.link->send({0x31, 0x1C, 0x00});
        f.line->reply({0xA0, 0x1C, 0x00, 0x01});
        // Four reply bytes give 8 hex digits, and 22 zeros pad the text to 30 characters.
        QCOMPARE(f.replies, QStringList{QStringLiteral("A01C0001") + QString(22, u'0')});
        QCOMPARE(f.status[2], f.replies[0]);
        // The default cursor returns from cursor_timer, about 10 ms later.
        QVERIFY(f.link->waitCursor());
        // QTRY keeps running the event loop for up to 1000 ms, so the cursor timer can fire and
        // restore the default cursor.
        QTRY_VERIFY_WITH_TIMEOUT(!f.link->waitCursor(), 1000);
    }

    void twoCommandsBothGoOut()
    {
        LinkFixture f;
        f.link->send({0x31, 0x1C, 0x00});
        f.link->send({0x31, 0x18, 0x00});
        // The second command goes out at once, without waiting for the reply to the first.
        QCOMPARE(f.line->commands(3), (QList<QByteArray>{Bytes("31 1C 00"), Bytes("31 18 00")}));
        QList<int> seenCommand;
        // The command byte is read at dispatch time, so it shows which command each reply was
        // decoded against.
        f.onReply = [&] { seenCommand.append(f.link->store().cmd(2)); };
        f.line->feed(ReplyFrame({0xA0, 0x1C, 0x00}) + ReplyFrame({0xA0, 0x18, 0x00}));
        QCOMPARE(f.replies.size(), 2);
        // Both are decoded against the last command sent.
        QCOMPARE(seenCommand, (QList<int>{0x18, 0x18}));
    }

    void etxErrorShowsOnceAndKeepsBusy()
    {
        LinkFixture f;
        // Marks the link as waiting for a block reply; an ETX error must not clear that state.
        f.link->setBusy(true);
        QByteArray bad = ReplyFrame({0xA0, 0x60, 0x00});
        bad[16] = 0x00;
        f.line->feed(bad);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("sr_err1"));
        QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("recv_chr"));
        QVERIFY(f.replies.isEmpty());
        QVERIFY(f.link->busy());
    }

    void crcErrorIsSilent()
    {
        LinkFixture f;
        QByteArray bad = ReplyFrame({0xA0, 0x60, 0x00});
        // Flipping one bit of the CRC high byte gives a CrcError. The test expects no box, no
        // dispatch and no reply text for it.
        bad[17] = char(bad[17] ^ 1);
        f.line->feed(bad);
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(f.replies.isEmpty());
        QVERIFY(f.status[2].isEmpty());
    }

    void busyRule()
    {
        LinkFixture f;
        // The block is all zeros except its first byte.
        std::array<std::uint8_t, BLOCK_DATA_SIZE> image{};
        image[0] = 0x12;
        QSignalSpy started(f.link.get(), &CameraLink::blockSendStarted);
        f.link->SohCommand(image);
        QVERIFY(f.link->busy());
        QCOMPARE(started.size(), 1);
        // Six writes, none over 512 bytes, together the block frame.
        QList<int> sizes;
        for (const QByteArray &w : f.line->writes)
            sizes << int(w.size());
        // The block frame totals 2 + 4×512 + 3 = 2053 bytes, written as the pieces listed here.
        QCOMPARE(sizes, (QList<int>{2, 512, 512, 512, 512, 3}));
        QCOMPARE(f.line->writes.join(), BuildBlockFrame(image));
        // Kept so the test can show that a command refused while busy leaves panel 1 unchanged.
        const QString lastCommandText = f.status[1];

        // While the block waits, a command sends nothing and changes nothing on screen.
        f.line->clearWrites();
        f.link->send({0x31, 0x60, 0x00});
        QVERIFY(f.line->writes.isEmpty());
        QCOMPARE(f.status[1], lastCommandText);
        // A second block shows "Busy".
        f.link->SohCommand(image);
        QVERIFY(f.line->writes.isEmpty());
        QCOMPARE(f.status[1], QStringLiteral("Busy"));
        // The block's reply frees the link.
        f.line->reply({0xA0, 0x75, 0x00});
        // Only a reply to the block clears busy, and after it the next command is written again.
        QVERIFY(!f.link->busy());
        f.link->send({0x31, 0x60, 0x00});
        QCOMPARE(f.line->writes.size(), 1);
    }

    void linkPhaseGatesReplies()
    {
        LinkFixture f;
        // In phase 1 good replies are not dispatched; in phase 2 they are.
        f.link->setLinkPhase(1);
        f.line->reply({0xA0, 0x60, 0x00});
        QVERIFY(f.replies.isEmpty());
        f.link->setLinkPhase(2);
        f.line->reply({0xA0, 0x60, 0x00});
        QCOMPARE(f.replies.size(), 1);
    }

    void noDispatchInsideDispatch()
    {
        // A decoder that opens a modal box runs a nested event loop: bytes that
        // arrive meanwhile must wait until the first dispatch returns.
        LinkFixture f;
        // depth counts nested dispatches; maxDepth of 1 means onReply was never entered again
        // while it was still running.
        int depth = 0, maxDepth = 0;
        QStringList order;
        f.onReply = [&] {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            order << QStringLiteral("begin %1").arg(f.link->store().rep(3));
            if (f.link->store().rep(3) == 1)
                f.line->feed(ReplyFrame({0xA0, 0x60, 0x02})); // arrives mid-dispatch
            order << QStringLiteral("end %1").arg(f.link->store().rep(3));
            --depth;
        };
        f.line->feed(ReplyFrame({0xA0, 0x60, 0x01}));
        QCOMPARE(maxDepth, 1);
        // The second frame, fed from inside the first dispatch, starts only after "end 1".
        QCOMPARE(order, (QStringList{"begin 1", "end 1", "begin 2", "end 2"}));
    }

    void openFailure()
    {
        ScriptedDialogs dialogs;
        auto *line = new FakeTransport;
        line->openSucceeds = false;
        CameraLink link(line, dialogs);
        line->setParent(&link);
        // With the open refused, Trans_Create returns false and one box reports the error;
        // DR_check then stays false.
        QVERIFY(!link.Trans_Create(QStringLiteral("/dev/ttyS0")));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("オープンエラー ErrorCode = -1")});
        QVERIFY(!link.DR_check());
        // A send on a line that never opened shows a message instead of writing.
        link.send({0x31, 0x60, 0x00});
        QCOMPARE(dialogs.texts().last(), QStringLiteral("通信が開始されていない。"));
        // The hourglass stays until Cancel.
        QVERIFY(link.waitCursor());
        link.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!link.waitCursor(), 1000);
    }

    void unpluggedLineReportedOnce()
    {
        LinkFixture f;
        // The second unplug checks that the same loss is not reported twice.
        f.line->unplug();
        f.line->unplug();
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("lost")));
        QVERIFY(f.link->lineLost());
        QVERIFY(!f.link->DR_check());
        f.link->send({0x31, 0x60, 0x00});
        QVERIFY(f.line->writes.isEmpty());
        QCOMPARE(f.dialogs.messages.size(), 1);
        // After a loss, send is refused without a box and without setting the wait cursor.
        QVERIFY(!f.link->waitCursor());
        // Opening the line again lifts the refusal.
        QVERIFY(f.link->CnctDataLink(QStringLiteral("/dev/ttyFAKE"), 9600));
        f.link->send({0x31, 0x60, 0x00});
        QCOMPARE(f.line->writes.size(), 1);
    }

    void openFailureNamesDeviceAndReason()
    {
        ScriptedDialogs dialogs;
        auto *line = new FakeTransport;
        line->openSucceeds = false;
        line->openError = QStringLiteral("permission denied");
        CameraLink link(line, dialogs);
        line->setParent(&link);
        QVERIFY(!link.Trans_Create(QStringLiteral("/dev/ttyUSB3")));
        // The device path and the transport's reason follow the error text, on a new line.
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("オープンエラー ErrorCode = -1\n/dev/ttyUSB3: permission denied")});
    }

    void everyLossReportedOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("resource error") << 0;
        QTest::newRow("end of file") << 1;
        QTest::newRow("error without data") << 2;
    }
    void everyLossReportedOnce()
    {
        QFETCH(int, how);
        LinkFixture f;
        f.link->send({0x31, 0x60, 0x00});
        f.line->feed(ReplyFrame({0xA0, 0x60, 0x00}).left(7)); // mid-frame
        // The `how` column selects one of the three ways the fake can lose the line.
        const std::function<void()> ways[] = {[&] { f.line->unplug(); }, [&] { f.line->endOfFile(); },
                                              [&] { f.line->errorWithoutData(); }};
        ways[how]();
        // The same loss is reported a second time to check that no second box appears.
        ways[how]();
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].text.contains(QStringLiteral("lost")));
        QVERIFY(!f.link->isOpen());
        QCOMPARE(f.status[0], QStringLiteral("Comm. Lost"));
        // Nothing more is sent or reported, and closing says nothing.
        f.line->clearWrites();
        f.link->send({0x31, 0x60, 0x00});
        // Closing a line that is already lost writes nothing and opens no box.
        f.link->close();
        QVERIFY(f.line->writes.isEmpty());
        QCOMPARE(f.dialogs.messages.size(), 1);
        // Reopened, the half frame before the loss does not merge with the next reply.
        QVERIFY(f.link->Trans_Create(QStringLiteral("/dev/ttyFAKE")));
        // The 7 bytes held from before the loss are discarded on reopen, so this reply is decoded
        // alone and its payload byte 0x05 reaches the store.
        f.line->reply({0xA0, 0x60, 0x05});
        QCOMPARE(f.replies.size(), 1);
        QCOMPARE(f.link->store().rep(3), std::uint8_t(0x05));
    }

    void lossInsideCloseOpensNoBox()
    {
        // Shut-down: dropping DTR on a dying device reports an error from inside close.
        LinkFixture f;
        // The fake then reports a loss while it is being closed; a close the link starts itself
        // must not show the lost-line box.
        f.line->lossInsideClose = true;
        f.link->close();
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(!f.link->isOpen());
        // Camera > Load closes and reopens the line: that close is no loss either.
        QVERIFY(f.link->CnctDataLink(QStringLiteral("/dev/ttyFAKE"), 9600));
        // The second open replaces the first line; the close inside it must not set lineLost or
        // open a box.
        QVERIFY(f.link->CnctDataLink(QStringLiteral("/dev/ttyFAKE"), 9600));
        QVERIFY(f.dialogs.messages.isEmpty());
        QVERIFY(!f.link->lineLost());
        f.link->send({0x31, 0x60, 0x00});
        QCOMPARE(f.line->writes.size(), 1);
    }

    void replyDuringBoxHandledWhenItCloses()
    {
        // The good reply comes while the "sr_err1" box is open; pressing OK is
        // enough for it to be handled, no further byte needed.
        LinkFixture f;
        // The good frame arrives inside the "sr_err1" box. It is held, then dispatched once the
        // box returns, with nothing left held.
        f.dialogs.whileOpen = [&] { f.line->feed(ReplyFrame({0xA0, 0x60, 0x07})); };
        f.line->feed(BadEtxFrame(0x60));
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.replies, QStringList{QStringLiteral("A06007") + QString(24, u'0')});
        QCOMPARE(f.link->heldBytes(), qsizetype(0));
    }

    void thousandBadEtxOpenOneBox_data()
    {
        QTest::addColumn<bool>("oneChunk");
        QTest::newRow("in one delivery") << true;
        QTest::newRow("frame by frame") << false;
    }
    void thousandBadEtxOpenOneBox()
    {
        QFETCH(bool, oneChunk);
        LinkFixture f;
        QSignalSpy counted(f.link.get(), &CameraLink::receiveErrorsCounted);
        QByteArray noise;
        // 1000 bad frames, each with its code byte set from i (the cast wraps after 255).
        for (int i = 0; i < 1000; ++i)
            noise += BadEtxFrame(std::uint8_t(i));
        if (oneChunk) {
            f.line->feed(noise);
        } else {
            for (int i = 0; i < 1000; ++i)
                f.line->feed(noise.mid(i * REPLY_FRAME_SIZE, REPLY_FRAME_SIZE));
        }
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("sr_err1"));
        QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("recv_chr"));
        // Only the first bad frame gets a box; the other 999 are counted, shown on panel 3 and
        // sent in receiveErrorsCounted.
        QCOMPARE(f.link->quietErrors(), 999);
        QCOMPARE(f.status[3], QStringLiteral("E:999"));
        QVERIFY(!counted.isEmpty());
        QCOMPARE(counted.last().at(0).toInt(), 999);
        QVERIFY(f.replies.isEmpty());
        // A good reply ends the spell: the next bad frame has its box again.
        f.line->reply({0xA0, 0x60, 0x00});
        QCOMPARE(f.replies.size(), 1);
        f.line->feed(BadEtxFrame(0x60));
        QCOMPARE(f.dialogs.messages.size(), 2);
        // The good reply lets the next bad frame open a box again, and that boxed error is not
        // added to the quiet count, which stays at 999.
        QCOMPARE(f.link->quietErrors(), 999);
    }

    void errorsWhileBoxOpenAreCounted()
    {
        // Noise keeps coming while the box is open: never a second box at once,
        // and the count is on the status bar when it closes.
        LinkFixture f;
        f.dialogs.whileOpen = [&] {
            for (int i = 0; i < 50; ++i)
                f.line->feed(BadEtxFrame(0x60));
        };
        f.line->feed(BadEtxFrame(0x60));
        // No box opens while another is showing, though 50 bad frames arrive during the first one.
        QCOMPARE(f.dialogs.maxOpen, 1);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.link->quietErrors(), 50);
        QCOMPARE(f.status[3], QStringLiteral("E:50"));
    }

    void heldBytesAreBoundedAndDropsCounted()
    {
        // 100 KB arrive while a dispatch has a box open: the link keeps its
        // bound, counts what it dropped, and the line recovers at the next reply.
        LinkFixture f;
        // 100 chunks of 1024 bytes, 102400 bytes in all.
        const qsizetype flood = 100 * 1024;
        qsizetype heldAtMost = 0;
        f.dialogs.whileOpen = [&] {
            for (qsizetype sent = 0; sent < flood; sent += 1024) {
                f.line->feed(QByteArray(1024, char(0x55)));
                heldAtMost = std::max(heldAtMost, f.link->heldBytes());
            }
            // A frame begun before the drop point cannot be completed after it.
            f.line->feed(ReplyFrame({0xA0, 0x60, 0x01}).left(9));
        };
        // A box opens only during the first reply's dispatch, so the flood in whileOpen arrives
        // mid-dispatch and has to be held.
        f.onReply = [&] {
            if (f.replies.size() == 1)
                f.dialogs.message(QStringLiteral("box in a decoder"), QStringLiteral("H7Q8"),
                                  MessageButtons::OkCancel);
        };
        f.line->reply({0xA0, 0x60, 0x00});
        QVERIFY(heldAtMost <= CameraLink::PENDING_LIMIT);
        // Held bytes reach the limit exactly and never go past it.
        QCOMPARE(heldAtMost, CameraLink::PENDING_LIMIT);
        // Every byte after the limit is dropped, the 9-byte partial frame included: 102400 + 9 −
        // PENDING_LIMIT.
        QCOMPARE(f.link->droppedBytes(), flood + 9 - CameraLink::PENDING_LIMIT);
        QVERIFY2(f.status[3].contains(QStringLiteral("D:%1").arg(f.link->droppedBytes())),
                 qPrintable(f.status[3]));
        QCOMPARE(f.link->heldBytes(), qsizetype(0));
        // Later boxes no longer deliver bytes, so the second reply arrives on its own.
        f.dialogs.whileOpen = nullptr;
        f.line->reply({0xA0, 0x60, 0x02});
        // The second reply is decoded whole, so neither the held 0x55 bytes nor the partial frame
        // merged with it.
        QCOMPARE(f.replies.size(), 2);
        QCOMPARE(f.link->store().rep(3), std::uint8_t(0x02));
    }
};

// TestLink is a Q_OBJECT defined in this .cpp, so the moc output included below is needed to build
// it.
QTEST_MAIN(TestLink)
#include "tst_link.moc"
