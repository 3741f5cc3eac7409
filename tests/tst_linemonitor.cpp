// The line monitor: what it lists for each frame and each rejection, its
// bound, that the link behaves the same with it listening, and its window's
// Pause, Clear and Save.

#include "app/linemonitor.h"
#include "link/cameralink.h"
#include "link/frame.h"
#include "link/monitorlog.h"
#include "settings/settings.h"
#include "support/faketransport.h"
#include "support/fixture.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace h7q8;
using namespace h7q8::test;

namespace {

// A link on a fake line with a log listening; the clock is the test's.
struct Monitored {
    // The log stamps each entry with the test's now, read when the entry is added, so a test sets
    // now before each action to get exact times; limit bounds how many entries the log keeps.
    explicit Monitored(int limit = MonitorLog::DEFAULT_LIMIT, bool listen = true)
        : log(limit, [this] { return now; })
    {
        // The fake line goes to the link, then becomes the link's child, so Qt deletes it along
        // with the link.
        line = new FakeTransport;
        link = std::make_unique<CameraLink>(line, dialogs);
        line->setParent(link.get());
        // Each reply the link hands on is recorded as text, then the optional onReply hook runs,
        // which lets a test feed bytes while a reply is being handled.
        link->setReplyHandler([this] {
            replies.append(ReplyText(link->store()));
            if (onReply)
                onReply();
        });
        // Opens the link on a made-up device name; the fake line takes the place of a port.
        link->Trans_Create(QStringLiteral("/dev/ttyFAKE"));
        // With listen false the log stays detached, giving a quiet twin for
        // theLinkBehavesTheSameWhileListened.
        if (listen)
            link->setMonitor(&log);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < log.size(); ++i)
            out << EntryLine(log.at(i));
        return out;
    }
    QList<EntryKind> kinds() const
    {
        QList<EntryKind> out;
        for (int i = 0; i < log.size(); ++i)
            out << log.at(i).kind;
        return out;
    }
    // Only e.kept bytes are stored: the whole frame for short frames, a bounded head for long
    // runs, as aLongRunOfNoiseIsOneEntry shows.
    QByteArray bytesOf(int i) const
    {
        const MonitorEntry &e = log.at(i);
        return QByteArray(reinterpret_cast<const char *>(e.bytes.data()), e.kept);
    }

    qint64 now = 0;
    ScriptedDialogs dialogs;
    MonitorLog log;
    FakeTransport *line;
    std::unique_ptr<CameraLink> link;
    QStringList replies;
    std::function<void()> onReply;
};

// Uppercase hex with single spaces, the form the monitor shows: bytes 06 15 become "06 15".
QByteArray Spaced(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}

// Keeps bytes 0..16, dropping the CRC at 17 and 18, and puts the given byte where the ETX sits at
// 16.
QByteArray BadEtx(const QByteArray &frame, char instead)
{
    QByteArray bad = frame.left(17);
    bad[16] = instead;
    return bad;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a list of entry kinds.
Q_DECLARE_METATYPE(QList<h7q8::EntryKind>)

class TestLineMonitor : public QObject
{
    Q_OBJECT
private slots:
    void commandAndReplyAsTheyHappen()
    {
        Monitored m;
        // now is set before each step; steps with no change between them share a time, so the
        // write, its refused reply and the reset are all at 1300.
        m.now = 1234;
        m.link->send({0x31, 0x60, 0x00});
        m.now = 1275;
        // Status A0 decodes as accepted and 80 as refused; the read and write commands differ in
        // their first byte, 31 and 21.
        m.line->reply({0xA0, 0x60, 0x00, 0x12});
        m.now = 1300;
        m.link->send({0x21, 0x1C, 0x00, 0x01});
        m.line->reply({0x80, 0x1C, 0x00});
        // A single-byte command F1 is listed as a reset.
        m.link->send({0xF1});

        const QByteArray read = CommandFrame({0x31, 0x60, 0x00});
        const QByteArray reply = ReplyFrame({0xA0, 0x60, 0x00, 0x12});
        const QByteArray write = CommandFrame({0x21, 0x1C, 0x00, 0x01});
        const QByteArray refused = ReplyFrame({0x80, 0x1C, 0x00});
        const QByteArray reset = CommandFrame({0xF1});
        const QStringList want{
            "1234\tTX\t" + Spaced(read) + "\tread cmd 60 sub 00 id 01",
            "1275\tRX\t" + Spaced(reply) + "\treply cmd 60 sub 00 status A0 accepted",
            "1300\tTX\t" + Spaced(write) + "\twrite cmd 1C sub 00 id 01",
            "1300\tRX\t" + Spaced(refused) + "\treply cmd 1C sub 00 status 80 refused",
            "1300\tTX\t" + Spaced(reset) + "\treset id 01",
        };
        QCOMPARE(m.lines(), want);
        // The entries hold exactly what went over the wire.
        QCOMPARE(m.bytesOf(0), m.line->writes[0]);
        QCOMPARE(m.bytesOf(1), reply);
        // added() counts every entry ever made: 5 here.
        QCOMPARE(m.log.added(), 5);
    }

    void rejections_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<EntryKind>>("kinds");
        QTest::addColumn<QStringList>("decoded");
        QTest::addColumn<QStringList>("hex");
        const QByteArray good = ReplyFrame({0xA0, 0x60, 0x01, 0x07});
        QByteArray badCrc = good;
        // Flipping bits of byte 18 breaks the CRC, which bytes 17 and 18 hold.
        badCrc[18] = char(badCrc[18] ^ 0x5A);
        // The received and computed CRCs are each written as four uppercase hex digits, byte 17
        // then byte 18, in the expected text.
        const QByteArray crcSeen = QByteArray::number(quint8(badCrc[17]), 16).rightJustified(2, '0').toUpper()
                                   + QByteArray::number(quint8(badCrc[18]), 16).rightJustified(2, '0').toUpper();
        const QByteArray crcWant = QByteArray::number(quint8(good[17]), 16).rightJustified(2, '0').toUpper()
                                   + QByteArray::number(quint8(good[18]), 16).rightJustified(2, '0').toUpper();
        using K = QList<EntryKind>;
        // Three bytes before a frame's start make one noise entry, not three.
        QTest::newRow("noise, then a good frame")
            << QByteArray("\x41\xFF\x00", 3) + good << K{EntryKind::Noise, EntryKind::Reply}
            << QStringList{"noise: 3 bytes outside a frame", "reply cmd 60 sub 01 status A0 accepted"}
            << QStringList{"41 FF 00", Spaced(good)};
        // One byte reads "1 byte", not "1 bytes".
        QTest::newRow("one noise byte") << QByteArray("\x7E", 1) << K{EntryKind::Noise}
                                        << QStringList{"noise: 1 byte outside a frame"} << QStringList{"7E"};
        // ACK (06) and NAK (15) each get their own entry.
        QTest::newRow("ACK and NAK") << QByteArray("\x06\x15", 2) << K{EntryKind::Ack, EntryKind::Nak}
                                     << QStringList{"ACK", "NAK"} << QStringList{"06", "15"};
        QTest::newRow("bad CRC") << badCrc << K{EntryKind::BadCrc}
                                 << QStringList{"CRC mismatch: received " + crcSeen + ", computed " + crcWant
                                                + ", frame dropped"}
                                 << QStringList{Spaced(badCrc)};
        // A zero where ETX belongs drops the frame, reported by its position 16.
        QTest::newRow("missing ETX") << BadEtx(good, 0x00) << K{EntryKind::MissingEtx}
                                     << QStringList{"missing ETX: byte 16 is 00, frame dropped"}
                                     << QStringList{Spaced(BadEtx(good, 0x00))};
        // A frame that lost three bytes takes the next one's start as its own.
        QTest::newRow("short frame, then a good one")
            << good.left(16).remove(5, 3) + good + good
            << K{EntryKind::MissingEtx, EntryKind::Noise, EntryKind::Reply}
            << QStringList{"missing ETX: byte 16 is " + Spaced(good.mid(3, 1)) + ", frame dropped",
                           "noise: 15 bytes outside a frame", "reply cmd 60 sub 01 status A0 accepted"}
            << QStringList{Spaced(good.left(16).remove(5, 3) + good.left(4)),
                           Spaced(good.mid(4, 15)), Spaced(good)};
        // Two bytes between good frames are noise, and both frames still decode.
        QTest::newRow("noise between two frames")
            << good + QByteArray("\xAA\xBB", 2) + good
            << K{EntryKind::Reply, EntryKind::Noise, EntryKind::Reply}
            << QStringList{"reply cmd 60 sub 01 status A0 accepted", "noise: 2 bytes outside a frame",
                           "reply cmd 60 sub 01 status A0 accepted"}
            << QStringList{Spaced(good), "AA BB", Spaced(good)};
    }
    void rejections()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<EntryKind>, kinds);
        QFETCH(QStringList, decoded);
        QFETCH(QStringList, hex);
        Monitored m;
        m.line->feed(bytes);
        QCOMPARE(m.kinds(), kinds);
        QStringList gotDecoded, gotHex;
        for (int i = 0; i < m.log.size(); ++i) {
            gotDecoded << EntryDecoded(m.log.at(i));
            gotHex << EntryHex(m.log.at(i));
            // Every entry made from bytes fed in is marked RX.
            QCOMPARE(EntryDirection(m.log.at(i)), QStringLiteral("RX"));
        }
        QCOMPARE(gotDecoded, decoded);
        QCOMPARE(gotHex, hex);
    }

    void theLinkBehavesTheSameWhileListened_data()
    {
        QTest::addColumn<QByteArray>("stream");
        const QByteArray a = ReplyFrame({0xA0, 0x60, 0x00, 0x05});
        const QByteArray b = ReplyFrame({0xA0, 0x0C, 0x01, 0x51});
        QByteArray crc = b;
        // Flipping one bit of byte 17 gives a bad CRC.
        crc[17] = char(crc[17] ^ 1);
        QTest::newRow("good frames") << a + b;
        QTest::newRow("noise, ACK, bad CRC, good") << QByteArray("\x41\x06\x15", 3) + crc + a;
        QTest::newRow("missing ETX twice, then good") << BadEtx(a, 0x41) + BadEtx(b, 0x00) + a;
        // Eleven bytes: a frame left half received when the next command is sent.
        QTest::newRow("half a frame") << a.left(11);
    }
    void theLinkBehavesTheSameWhileListened()
    {
        QFETCH(QByteArray, stream);
        Monitored quiet(MonitorLog::DEFAULT_LIMIT, false);
        Monitored heard;
        // Both links get the same command, stream and second command; only heard has a log
        // attached.
        for (Monitored *m : {&quiet, &heard}) {
            m->link->send({0x31, 0x60, 0x00});
            m->line->feed(stream);
            m->link->send({0x31, 0x0C, 0x01, 0x51});
        }
        QVERIFY(heard.log.size() > 0);
        QCOMPARE(quiet.log.size(), 0);
        // Attaching the log changes none of these: writes, replies, boxes, receiver state and
        // quiet error count.
        QCOMPARE(heard.line->writes, quiet.line->writes);
        QCOMPARE(heard.replies, quiet.replies);
        QCOMPARE(heard.dialogs.texts(), quiet.dialogs.texts());
        QCOMPARE(int(heard.link->receiver().state()), int(quiet.link->receiver().state()));
        QCOMPARE(heard.link->quietErrors(), quiet.link->quietErrors());
    }

    void blockFrameShownByItsLength()
    {
        Monitored m;
        // A full block of BLOCK_DATA_SIZE bytes valued 0, 1, 2 …, sent as one block frame.
        std::array<std::uint8_t, BLOCK_DATA_SIZE> image{};
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = std::uint8_t(i);
        m.link->SohCommand(image);
        QCOMPARE(m.log.size(), 1);
        const MonitorEntry &e = m.log.at(0);
        QCOMPARE(e.kind, EntryKind::Block);
        // count is the whole frame, BLOCK_FRAME_SIZE, which the text gives as 2053 bytes.
        QCOMPARE(e.count, qint64(BLOCK_FRAME_SIZE));
        QCOMPARE(EntryDecoded(e), QStringLiteral("block frame, 2053 bytes"));
        QCOMPARE(EntryDirection(e), QStringLiteral("TX"));
        // Only the first 19 bytes are written out, then the total.
        QCOMPARE(EntryHex(e), QString::fromLatin1(Spaced(m.line->writes.join().left(19)))
                                  + QStringLiteral(" … (2053 bytes)"));
    }

    void replyNotHandledIsShownSo()
    {
        Monitored m;
        // Phase 1 leaves the link not ready, so the reply is logged as Ignored and never reaches
        // the handler.
        m.link->setLinkPhase(1);
        m.line->reply({0xA0, 0x60, 0x00});
        QVERIFY(m.replies.isEmpty());
        QCOMPARE(m.kinds(), QList<EntryKind>{EntryKind::Ignored});
        QVERIFY(EntryDecoded(m.log.at(0)).endsWith(QStringLiteral("(not handled: the link was not ready)")));
    }

    void droppedBytesAreCounted()
    {
        // Far more bytes than the link holds arrive while a reply is handled.
        Monitored m;
        // PENDING_LIMIT + 5000 bytes arrive while the reply is handled: the link keeps
        // PENDING_LIMIT of them and drops exactly 5000.
        const QByteArray flood(CameraLink::PENDING_LIMIT + 5000, '\x41');
        // The hook clears itself first, so the flood is fed only on the first reply.
        m.onReply = [&] {
            m.onReply = nullptr;
            m.line->feed(flood);
        };
        m.line->reply({0xA0, 0x60, 0x00});
        QCOMPARE(m.link->droppedBytes(), qint64(5000));
        const QList<EntryKind> kinds = m.kinds();
        QVERIFY(kinds.contains(EntryKind::Dropped));
        for (int i = 0; i < m.log.size(); ++i)
            if (m.log.at(i).kind == EntryKind::Dropped)
                QCOMPARE(EntryDecoded(m.log.at(i)),
                         QStringLiteral("5000 bytes dropped: too many held while a reply was handled"));
        // The bytes that were held are one run of noise, counted whole.
        qint64 noise = 0;
        for (int i = 0; i < m.log.size(); ++i)
            if (m.log.at(i).kind == EntryKind::Noise)
                noise += m.log.at(i).count;
        QCOMPARE(noise, qint64(CameraLink::PENDING_LIMIT));
    }

    void aLongRunOfNoiseIsOneEntry()
    {
        Monitored m;
        // Each feed of 1000 bytes of 0x55 extends the open noise entry instead of starting
        // another.
        for (int i = 0; i < 100; ++i)
            m.line->feed(QByteArray(1000, '\x55'));
        QCOMPARE(m.log.size(), 1);
        const MonitorEntry &e = m.log.at(0);
        QCOMPARE(e.count, qint64(100000));
        // Only SHOWN bytes are stored however long the run grows; the hex shows those 19 bytes,
        // then the total.
        QCOMPARE(int(e.kept), MonitorEntry::SHOWN);
        QCOMPARE(EntryHex(e), QStringLiteral("55 ").repeated(18) + QStringLiteral("55 … (100000 bytes)"));
    }

    void historyIsBounded_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("frames");
        QTest::newRow("under the bound") << 8 << 5;
        QTest::newRow("at the bound") << 8 << 8;
        QTest::newRow("past the bound") << 8 << 21;
        QTest::newRow("the default bound, a long copy") << int(MonitorLog::DEFAULT_LIMIT) << 12345;
    }
    void historyIsBounded()
    {
        QFETCH(int, limit);
        QFETCH(int, frames);
        Monitored m(limit);
        for (int i = 0; i < frames; ++i) {
            // Frame i is stamped i and carries i in its last two bytes, so each kept entry shows
            // which frame it is.
            m.now = i;
            m.link->send({0x31, 0x0C, std::uint8_t(i >> 8), std::uint8_t(i)});
        }
        // kept = min(limit, frames): 8 past the bound, 5 under it.
        const int kept = std::min(limit, frames);
        QCOMPARE(m.log.size(), kept);
        QCOMPARE(m.log.added(), qint64(frames));
        // The newest are kept, oldest first, each the frame sent then.
        for (int k : {0, kept / 2, kept - 1}) {
            const int i = frames - kept + k;
            QCOMPARE(m.log.at(k).ms, qint64(i));
            QCOMPARE(m.bytesOf(k), CommandFrame({0x31, 0x0C, std::uint8_t(i >> 8), std::uint8_t(i)}));
        }
        // Clearing empties the log but leaves it attached, so the next send is logged.
        m.log.clear();
        QCOMPARE(m.log.size(), 0);
        m.link->send({0x31, 0x60, 0x00});
        QCOMPARE(m.log.size(), 1);
    }

    void viewFollowsTheBoundedHistory()
    {
        // Refreshed now and then while frames come: the rows are the history,
        // the oldest gone from the top, the newest at the bottom.
        Monitored m(1, false);
        // The window's own bound is 8; the helper's log, bounded at 1, is never attached.
        LineMonitor monitor(*m.link, m.dialogs, nullptr, 8);
        monitor.show();
        QVERIFY(monitor.listening());
        auto *view = monitor.findChild<QTableView *>(QStringLiteral("MonitorView"));
        for (int i = 0; i < 21; ++i) {
            m.link->send({0x31, 0x0C, 0x00, std::uint8_t(i)});
            // Refreshing every third frame checks that the rows stay right after partial
            // refreshes.
            if (i % 3 == 0)
                monitor.refresh();
        }
        m.line->feed(QByteArray("\x41", 1));
        monitor.refresh();
        m.line->feed(QByteArray("\x42\x43", 2)); // the same run of noise grows
        monitor.refresh();
        // 21 frames plus one noise run make 22 entries; the last 8 are frames 14 to 20 and the
        // noise.
        QCOMPARE(view->model()->rowCount(), 8);
        for (int row = 0; row < 7; ++row)
            QCOMPARE(view->model()->index(row, 2).data().toString(),
                     QString::fromLatin1(Spaced(CommandFrame({0x31, 0x0C, 0x00, std::uint8_t(14 + row)}))));
        QCOMPARE(view->model()->index(7, 2).data().toString(), QStringLiteral("41 42 43"));
        QCOMPARE(view->model()->index(7, 3).data().toString(), QStringLiteral("noise: 3 bytes outside a frame"));
        QCOMPARE(monitor.findChild<QLabel *>(QStringLiteral("MonitorCount"))->text(),
                 QStringLiteral("8 entries (the oldest go past 8)"));
        // clear empties the rows, and frames sent after it are listed again.
        monitor.clear();
        QCOMPARE(view->model()->rowCount(), 0);
        m.link->send({0x31, 0x60, 0x00});
        monitor.refresh();
        QCOMPARE(view->model()->rowCount(), 1);
        // Closing detaches the log from the link.
        monitor.close();
        QVERIFY(!m.link->monitor());
    }

    void windowListensOnlyWhileShownAndNotPaused()
    {
        Tool tool;
        // The window exists from the start but stays hidden and detached until opened.
        LineMonitor *monitor = tool.window->lineMonitor();
        QVERIFY(monitor);
        QVERIFY(!monitor->isVisible());
        QVERIFY(!monitor->listening());
        QVERIFY(!tool.link().monitor());
        // The Easy load's first command went before the window was opened: not listed.
        auto *item = tool.ctl<QAction>("LineMonitor1");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&Line Monitor"));
        // Triggering the menu action opens the window without blocking.
        item->trigger();
        QVERIFY(monitor->isVisible());
        QVERIFY(!monitor->isModal());
        QVERIFY(monitor->listening());
        QCOMPARE(monitor->log().size(), 0);

        tool.answer();       // reply to step 0; step 1 goes out
        auto *view = monitor->findChild<QTableView *>(QStringLiteral("MonitorView"));
        QVERIFY(view);
        monitor->refresh();
        // Only traffic after opening: the reply to step 0 (RX) and step 1's command (TX).
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("RX"));
        QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("TX"));
        QCOMPARE(view->model()->index(1, 2).data().toString(),
                 QString::fromLatin1(Spaced(tool.line->writes.last())));
        // Commands the settings table knows are named in its words.
        QCOMPARE(view->model()->index(1, 3).data().toString(), QStringLiteral("read status block 1 id 01"));

        auto *pause = monitor->findChild<QPushButton *>(QStringLiteral("MonitorPause"));
        // Pause detaches the log, and the button then reads Resume.
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(monitor->paused());
        QVERIFY(!monitor->listening());
        QCOMPARE(pause->text(), QStringLiteral("Resume"));
        // The reply and next command during the pause are not listed, so the count stays 2.
        tool.answer();
        QCOMPARE(monitor->log().size(), 2);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(monitor->listening());
        // After Resume a reply and a command add 2, making 4.
        tool.answer();
        QCOMPARE(monitor->log().size(), 4);

        QTest::mouseClick(monitor->findChild<QPushButton *>(QStringLiteral("MonitorClear")), Qt::LeftButton);
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(monitor->log().size(), 0);

        // Closing detaches the log again.
        monitor->close();
        QVERIFY(!monitor->listening());
        QVERIFY(!tool.link().monitor());
        // The fourth answer overall; with the first command that makes the five frames below.
        tool.answer();
        QCOMPARE(monitor->log().size(), 0);
        // The load went on all the while: the first command and one per answer.
        QCOMPARE(tool.line->frames().size(), 5);
    }

    void aClickIsListedAsTheSettingItWrites()
    {
        Tool tool;
        tool.finishLoad();
        LineMonitor *monitor = tool.window->lineMonitor();
        tool.ctl<QAction>("LineMonitor1")->trigger();
        auto *gamma = tool.ctl<RadioGroup>("Gamma");
        QVERIFY(gamma);
        // Button 1 of Gamma writes 21 59 00 01.
        QTest::mouseClick(gamma->button(1), Qt::LeftButton);
        monitor->refresh();
        auto *view = monitor->findChild<QTableView *>(QStringLiteral("MonitorView"));
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(view->model()->index(0, 2).data().toString(), QString::fromLatin1(Spaced(CommandFrame({0x21, 0x59, 0x00, 0x01}))));
        // The view names the command through the settings table.
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("write Gamma = TYPE B id 01"));
        // Without a namer the codes stand, as before.
        QCOMPARE(EntryDecoded(monitor->log().at(0)), QStringLiteral("write cmd 59 sub 00 id 01"));
    }

    void saveWritesEveryEntry()
    {
        Tool tool;
        // Opens the window before the load is finished; commands sent before this are not logged,
        // so before counts them apart.
        tool.window->LineMonitorClick();
        LineMonitor *monitor = tool.window->lineMonitor();
        const int before = int(tool.line->frames().size());
        const int answers = tool.finishLoad();
        QVERIFY(answers > 1);
        // Frames sent while the window listened.
        const int sent = int(tool.line->frames().size()) - before;
        // 0x99 becomes a noise entry and 06 an ACK: the 2 extra entries below.
        tool.line->feed(QByteArray("\x99\x06", 2));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("line.txt"));
        // The scripted dialogs answer the save request with this path.
        tool.dialogs.fileAnswers << path;
        QTest::mouseClick(monitor->findChild<QPushButton *>(QStringLiteral("MonitorSave")), Qt::LeftButton);
        QCOMPARE(tool.dialogs.fileRequests.size(), 1);
        QVERIFY(tool.dialogs.fileRequests[0].save);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // One header line plus one line per entry.
        QCOMPARE(lines.size(), monitor->log().size() + 1);
        QCOMPARE(lines[0], QStringLiteral("ms\tdir\tbytes\tdecoded"));
        // The replies and commands after the window opened, then noise and an ACK.
        QCOMPARE(monitor->log().size(), answers + sent + 2);
        for (int i = 0; i < monitor->log().size(); ++i)
            QCOMPARE(lines[i + 1], EntryLine(monitor->log().at(i), &settings::Describe));
        QVERIFY(lines.last().endsWith(QStringLiteral("\tRX\t06\tACK")));
        QVERIFY(tool.dialogs.messages.isEmpty());
    }

    void saveAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void saveAsksBeforeOverwriting()
    {
        QFETCH(bool, yes);
        Tool tool;
        LineMonitor *monitor = tool.window->lineMonitor();
        monitor->show();
        // One answer gives the log entries to save.
        tool.answer();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // A file already at the chosen path makes Save ask before writing.
            old.write("kept\n");
        }
        tool.dialogs.fileAnswers << path;
        // The scripted answer to the overwrite question.
        tool.dialogs.confirmAnswers << yes;
        QCOMPARE(monitor->save(), yes);
        // The question names the file, not its full path.
        QCOMPARE(tool.dialogs.questions, QStringList{QStringLiteral("Do you really want to over write old.txt?")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        // Answering no leaves the old text in place.
        QCOMPARE(now == "kept\n", !yes);
        if (yes)
            QVERIFY(now.startsWith("ms\tdir\tbytes\tdecoded\n"));
    }

    void saveFailureIsReported()
    {
        Tool tool;
        LineMonitor *monitor = tool.window->lineMonitor();
        QTemporaryDir dir;
        // A path inside directories that don't exist, so the file cannot be opened for writing.
        tool.dialogs.fileAnswers << dir.filePath(QStringLiteral("no/such/dir/line.txt"));
        QVERIFY(!monitor->save());
        QCOMPARE(tool.dialogs.messages.size(), 1);
        QCOMPARE(tool.dialogs.messages[0].text, QStringLiteral("File write Error occured"));
        QCOMPARE(tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        // Cancelled: nothing written, nothing said.
        tool.dialogs.clear();
        // The one queued path went to the first save, so this request gets no path; save returns
        // false and shows no box.
        QVERIFY(!monitor->save());
        QVERIFY(tool.dialogs.messages.isEmpty());
    }
};

// Supplies main(), which runs each private slot as a test; the moc include below provides the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestLineMonitor)
#include "tst_linemonitor.moc"
