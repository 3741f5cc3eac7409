// The AF page: reached from the Option menu in service mode; one sample or a
// run of samples, the exact list lines of both sample kinds, and saving the
// list to a file.

#include "service/afpage.h"
#include "support/fixture.h"
#include "ui/controls.h"

#include "sim/cameramodel.h"
#include "sim/copycamera.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace h7q8;
using namespace h7q8::test;

namespace {

QByteArray sampleFrame(std::uint8_t code)
{
    // Command byte 1 is 31 and byte 2 is the sample kind's code, with count 2 and id 1, so it
    // matches the frame the page writes.
    return CommandFrame({0x31, code}, 1, 2);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as a marker, so it cannot be mistaken for the empty file that
    // saveAnEmptyList expects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reply bytes 1.. for a sample: accepted, the code, then reply bytes 3 to 14.
QByteArray sampleReply(std::uint8_t code, const char *bytes3to14)
{
    QByteArray r;
    r.append(char(0xA0));
    // Reply byte 2 carries the sample code; SampleLine uses it to choose the line's layout.
    r.append(char(code));
    r.append(Bytes(bytes3to14));
    return r;
}

void feed(Tool &tool, const QByteArray &replyBytes)
{
    // The frame is built from as many reply bytes as are given; errorReplyStopsSilently passes
    // only two.
    tool.line->feed(BuildReplyFrame(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(replyBytes.constData()), std::size_t(replyBytes.size()))));
}

const char ONLY_BYTES[] = "00 00 01 02 00 00 00 10 FF FF FF FF";
// The AF Only layout splits the 12 bytes into three 4-byte words: 00 00 01 02 gives 00000102, 00
// 00 00 10 gives 00000010, and FF FF FF FF gives FFFFFFFF, which is 26 characters.
const char ONLY_LINE[] = "00000102 00000010 FFFFFFFF";
const char FOCUS_BYTES[] = "00 01 02 00 00 00 04 0A 0B 0C 12 34";
// The AF , Focus layout reads 3, 4, 3 and 2 bytes, and pads each 3-byte group to 8 digits with a
// leading 00: 00 01 02 gives 00000102, then 00000004, 000A0B0C and 1234, which is 31 characters.
const char FOCUS_LINE[] = "00000102 00000004 000A0B0C 1234";

struct AfTool {
    // Brings the window up in service mode on the AF page, reached through the menu, with the page
    // load answered and the record and dialogs cleared.
    Tool tool;
    QTemporaryDir dir;

    AfTool()
    {
        tool.finishLoad();
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        tool.ctl<QAction>("AF1")->trigger();
        tool.finishLoad();
        tool.line->clearWrites();
        tool.dialogs.clear();
    }
    AfPage &page() { return *tool.window->findChild<AfPage *>(); }
    QPlainTextEdit *memo() { return tool.ctl<QPlainTextEdit>("Memo2"); }
    QStringList lines() { return memo()->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
    void click(const char *name) { tool.ctl<QPushButton>(name)->click(); }
    QList<QByteArray> &writes() { return tool.line->writes; }
    // Answers the last sample asked for.
    void answer(const char *bytes)
    {
        // Echoing the store's command byte 2 as the reply code makes the reply match the kind the
        // page last asked for.
        feed(tool, sampleReply(tool.link().store().cmd(2), bytes));
    }
    // One "AF Only" sample taken, so the list has ONLY_LINE to save.
    void listOneSample()
    {
        // Item 1 is "AF Only", which is sampled with code 0x38.
        tool.ctl<RadioGroup>("af_sel")->setItemIndex(1);
        click("af_1tim");
        answer(ONLY_BYTES);
    }
    // A file `name` in the folder holding "old" and CR LF; its path.
    QString oldFile(const char *name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        // The file holds exactly the 5 bytes "old\r\n", and a test that cannot create it stops at
        // once.
        if (!f.open(QIODevice::WriteOnly) || f.write("old\r\n") != 5)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

} // namespace

class TestAfPage : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        AfTool t;
        auto *sel = t.tool.ctl<RadioGroup>("af_sel");
        QCOMPARE(sel->title(), QStringLiteral("SMP Select"));
        QCOMPARE(sel->items(), (QStringList{"AF , Focus", "AF Only"}));
        QCOMPARE(sel->itemIndex(), 0);
        // Each button's caption and its parent, Panel8, are checked by object name.
        const std::pair<const char *, const char *> buttons[] = {
            {"af_1tim", "1time"}, {"af_smp_start", "SMP Start"}, {"af_smp_stop", "SMP Stop"},
            {"af_clear", "Clear"}, {"af_save", "Save"}};
        for (const auto &[name, caption] : buttons) {
            auto *b = t.tool.ctl<QPushButton>(name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), QString::fromLatin1(caption));
            QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("Panel8"));
        }
        const std::pair<const char *, const char *> labels[] = {
            {"Label9", "ra_afo_dat[1] "}, {"Label90", "ra_afo_dat[2] "}, {"Label91", "ra_afo_dat[3] "},
            {"Label92", "FOCUS"}, {"af_fname", "            "}};
        for (const auto &[name, text] : labels)
            QCOMPARE(t.tool.ctl<QLabel>(name)->text(), QString::fromLatin1(text));
        QVERIFY(!t.memo()->isReadOnly());
        QVERIFY(t.memo()->toPlainText().isEmpty());
        QCOMPARE(t.memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void reachedFromTheOptionMenuInServiceMode()
    {
        Tool tool;
        tool.finishLoad();
        auto *item = tool.ctl<QAction>("AF1");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("AF"));
        auto *tabs = tool.ctl<QTabWidget>("PageControl1");
        // Before the service code is typed, neither the menu item nor the AF tab is visible.
        QVERIFY(!item->isVisible());
        QVERIFY(!tabs->isTabVisible(PageAF));
        tool.ctl<QLineEdit>("pwl")->setText(QStringLiteral("wmek"));
        QVERIFY(item->isVisible());
        QVERIFY(!tabs->isTabVisible(PageAF)); // the tab only once asked for
        tool.line->clearWrites();
        item->trigger();
        QVERIFY(tabs->isTabVisible(PageAF));
        QCOMPARE(tabs->currentIndex(), int(PageAF));
        // The page's load: the two DSP registers.
        QCOMPARE(tool.finishLoad(), 2);
        // The load reads the two DSP registers named by command bytes 31 0A 01 and 31 0A 40.
        QCOMPARE(tool.line->commands(3), (QList<QByteArray>{Bytes("31 0A 01"), Bytes("31 0A 40")}));
    }

    void sampleLines_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("line");
        QTest::newRow("AF Only") << sampleReply(0x38, ONLY_BYTES) << QString::fromLatin1(ONLY_LINE);
        QTest::newRow("AF , Focus") << sampleReply(0x39, FOCUS_BYTES) << QString::fromLatin1(FOCUS_LINE);
        QTest::newRow("AF Only, all ones") << sampleReply(0x38, "FF FF FF FF FF FF FF FF FF FF FF FF")
                                           << QStringLiteral("FFFFFFFF FFFFFFFF FFFFFFFF");
        QTest::newRow("AF , Focus, all ones") << sampleReply(0x39, "FF FF FF FF FF FF FF FF FF FF FF FF")
                                              << QStringLiteral("00FFFFFF FFFFFFFF 00FFFFFF FFFF");
        QTest::newRow("AF , Focus, byte order") << sampleReply(0x39, "12 34 56 89 AB CD EF 01 02 03 BE EF")
                                                << QStringLiteral("00123456 89ABCDEF 00010203 BEEF");
        // A code other than 0x38 or 0x39 gives no line.
        QTest::newRow("other code") << sampleReply(0x0A, ONLY_BYTES) << QString();
    }
    void sampleLines()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, line);
        FrameStore f;
        // Reply byte k + 1 gets QByteArray index k, because reply bytes are counted from 1.
        for (int k = 0; k < reply.size(); ++k)
            f.reply[std::size_t(k + 1)] = std::uint8_t(reply[k]);
        const auto got = af::SampleLine(f);
        QCOMPARE(bool(got), !line.isEmpty());
        if (got) {
            QCOMPARE(*got, line);
            // AF Only gives 3 × 8 digits + 2 spaces = 26 characters; AF , Focus gives 3 × 8 + 4
            // digits + 3 spaces = 31.
            QCOMPARE(got->size(), reply[1] == char(0x38) ? 26 : 31);
        }
    }

    void oneSample_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("AF , Focus") << 0 << 0x39 << QString(FOCUS_BYTES) << QString(FOCUS_LINE);
        QTest::newRow("AF Only") << 1 << 0x38 << QString(ONLY_BYTES) << QString(ONLY_LINE);
    }
    void oneSample()
    {
        QFETCH(int, item);
        QFETCH(int, code);
        QFETCH(QString, bytes);
        QFETCH(QString, line);
        AfTool t;
        t.tool.ctl<RadioGroup>("af_sel")->setItemIndex(item);
        t.click("af_1tim");
        // Item 0 sends code 0x39 and item 1 sends code 0x38; exactly one frame is written before
        // the reply.
        QCOMPARE(t.writes(), QList<QByteArray>{sampleFrame(std::uint8_t(code))});
        t.answer(bytes.toLatin1().constData());
        QCOMPARE(t.lines(), QStringList{line});
        QCOMPARE(t.writes().size(), 1); // one sample only
        QVERIFY(t.tool.dialogs.messages.isEmpty());
    }

    void continuousUntilStopped()
    {
        AfTool t;
        t.click("af_smp_start");
        QVERIFY(t.page().continuous());
        for (int i = 0; i < 3; ++i)
            t.answer(FOCUS_BYTES);
        // Start sends one request, and each of the three answers asks for the next, so there are
        // four writes.
        QCOMPARE(t.writes(), QList<QByteArray>(4, sampleFrame(0x39)));
        // The kind stays the one running, whatever af_sel shows now.
        t.tool.ctl<RadioGroup>("af_sel")->setItemIndex(1);
        t.answer(FOCUS_BYTES);
        QCOMPARE(t.writes().size(), 5);
        QCOMPARE(t.writes().last(), sampleFrame(0x39));
        t.click("af_smp_stop");
        QVERIFY(!t.page().continuous());
        // After stop, the outstanding reply is still listed but asks for nothing more, so there
        // are 5 writes and 5 lines.
        t.answer(FOCUS_BYTES); // the sample outstanding still arrives and is listed
        QCOMPARE(t.writes().size(), 5);
        QCOMPARE(t.lines(), QStringList(5, QString::fromLatin1(FOCUS_LINE)));
    }

    void oneTimeEndsAContinuousRun()
    {
        AfTool t;
        t.click("af_smp_start");
        t.answer(FOCUS_BYTES);
        // 1time clears the continuous flag; the answers to the running request and to the 1time
        // request add lines but no writes: 3 writes and 3 lines.
        t.click("af_1tim");
        QVERIFY(!t.page().continuous());
        t.answer(FOCUS_BYTES);
        t.answer(FOCUS_BYTES);
        QCOMPARE(t.writes().size(), 3);
        QCOMPARE(t.lines().size(), 3);
    }

    void startRefusedDuringALoad()
    {
        AfTool t;
        // A reload is running, so start neither sets the flag nor writes anything.
        t.tool.window->ReLoadClick();
        t.tool.line->clearWrites();
        t.click("af_smp_start");
        QVERIFY(!t.page().continuous());
        QVERIFY(t.writes().isEmpty());
    }

    void errorReplyStopsSilently()
    {
        AfTool t;
        t.click("af_smp_start");
        t.answer(ONLY_BYTES);
        // A reply with reply byte 1 set to 0x15 is not listed, asks for no next sample and shows
        // no message, yet the continuous flag stays set.
        feed(t.tool, QByteArray::fromHex("15") + char(0x39));
        QCOMPARE(t.writes().size(), 2);
        QCOMPARE(t.lines().size(), 1);
        QVERIFY(t.tool.dialogs.messages.isEmpty());
        QVERIFY(t.page().continuous());
    }

    void onlyReadsAreListed()
    {
        AfTool t;
        // The reply looks like a sample but answers an outstanding write, so it is not listed.
        t.tool.window->SW_push(3); // a write outstanding
        feed(t.tool, sampleReply(0x38, ONLY_BYTES));
        QVERIFY(t.memo()->toPlainText().isEmpty());
    }

    void otherRepliesDoNotRestartSampling()
    {
        AfTool t;
        t.click("af_smp_start");
        // Leaving the page ends the chain of sample requests, although the flag is still set.
        t.tool.showPage(PageEasy);
        t.tool.finishLoad();
        QVERIFY(t.page().continuous()); // the flag stays, the chain has ended
        t.tool.line->clearWrites();
        t.tool.showPage(PageAF);
        // The page's load answered: no sample is asked for on its replies.
        QCOMPARE(t.tool.finishLoad(), 2);
        // Only the page's own 31 0A reads are sent; no 31 38 or 31 39 follows.
        QCOMPARE(t.tool.line->commands(2), (QList<QByteArray>{Bytes("31 0A"), Bytes("31 0A")}));
        QVERIFY(t.memo()->toPlainText().isEmpty());
    }

    void clear()
    {
        AfTool t;
        t.click("af_1tim");
        t.answer(FOCUS_BYTES);
        QCOMPARE(t.lines().size(), 1);
        t.click("af_clear");
        QVERIFY(t.memo()->toPlainText().isEmpty());
    }

    void save()
    {
        AfTool t;
        t.click("af_smp_start");
        t.answer(FOCUS_BYTES);
        t.click("af_smp_stop");
        // After stop, the outstanding request is answered, which lists "00000000 00000000 00000000
        // 0001".
        t.answer("00 00 00 00 00 00 00 00 00 00 00 01");
        // The file is written from the list's whole text, so a typed line is saved too and each
        // line ends in CR LF.
        t.memo()->appendPlainText(QStringLiteral("typed note"));
        const QString path = t.dir.filePath(QStringLiteral("af.txt"));
        t.tool.dialogs.fileAnswers << path;
        t.click("af_save");
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QVERIFY(t.tool.dialogs.fileRequests[0].save);
        QCOMPARE(t.tool.dialogs.fileRequests[0].fileName, QStringLiteral("*.txt"));
        // The filter text is compared exactly as the page passes it.
        QCOMPARE(t.tool.dialogs.fileRequests[0].filter, QStringLiteral("データ(*.txt)|*.txt|全てのファイル|*.*"));
        QCOMPARE(readFile(path), QByteArray(FOCUS_LINE) + "\r\n" + "00000000 00000000 00000000 0001\r\n"
                                     + "typed note\r\n");
        QCOMPARE(t.tool.ctl<QLabel>("af_fname")->text(), path);
        QVERIFY(t.tool.dialogs.questions.isEmpty());
        QVERIFY(t.tool.dialogs.messages.isEmpty());
        // The two writes are the start request and the request after the first answer.
        QCOMPARE(t.writes().size(), 2); // saving sends nothing
    }

    void saveAnExistingFile_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void saveAnExistingFile()
    {
        QFETCH(bool, yes);
        AfTool t;
        t.listOneSample();
        const QString path = t.oldFile("old.txt");
        t.tool.dialogs.fileAnswers << path;
        t.tool.dialogs.confirmAnswers << yes;
        t.click("af_save");
        // The question names only the file name, not its folder.
        QCOMPARE(t.tool.dialogs.questions, QStringList{"Do you really want to over write old.txt?"});
        QCOMPARE(readFile(path), yes ? QByteArray(ONLY_LINE) + "\r\n" : QByteArray("old\r\n"));
        // On No the file stays as it was and the label keeps its blank text.
        QCOMPARE(t.tool.ctl<QLabel>("af_fname")->text(), yes ? path : QStringLiteral("            "));
    }

    void saveAnEmptyList()
    {
        AfTool t;
        const QString path = t.dir.filePath(QStringLiteral("empty.txt"));
        t.tool.dialogs.fileAnswers << path;
        t.click("af_save");
        // An empty list still creates a file, with no bytes in it.
        QVERIFY(QFile::exists(path));
        QCOMPARE(readFile(path), QByteArray());
    }

    void saveCancelled()
    {
        AfTool t;
        // No file answer is queued; one request is still made, and the label and the messages stay
        // unchanged.
        t.click("af_save");
        QCOMPARE(t.tool.dialogs.fileRequests.size(), 1);
        QCOMPARE(t.tool.ctl<QLabel>("af_fname")->text(), QStringLiteral("            "));
        QVERIFY(t.tool.dialogs.messages.isEmpty());
    }

    void saveFails()
    {
        AfTool t;
        t.listOneSample();
        // The folder does not exist, so the write cannot succeed.
        t.tool.dialogs.fileAnswers << t.dir.filePath(QStringLiteral("no/such/folder/af.txt"));
        t.click("af_save");
        QCOMPARE(t.tool.dialogs.texts(), QStringList{"File write Error occured"});
        QCOMPARE(t.tool.dialogs.messages[0].caption, QStringLiteral("File.ERR"));
        QCOMPARE(int(t.tool.dialogs.messages[0].buttons), int(MessageButtons::AbortRetryIgnore));
        // A failed save leaves the list and the label as they were.
        QCOMPARE(t.lines(), QStringList{ONLY_LINE}); // the list stays
        QCOMPARE(t.tool.ctl<QLabel>("af_fname")->text(), QStringLiteral("            "));
    }

    // The disk takes no more: the old file stays exactly as it was, and no
    // half-written file is left beside it.
    void failedSaveKeepsTheOldFile()
    {
        AfTool t;
        t.listOneSample();
        const QString path = t.oldFile("kept.txt");
        t.tool.dialogs.fileAnswers << path;
        t.tool.dialogs.confirmAnswers << true;
        // The current file-size limit is saved first so it can be restored after the click.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, going over the size limit makes the write fail instead of ending
        // the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        // The one line plus CR LF is 26 + 2 = 28 bytes, well over the 8 allowed.
        tiny.rlim_cur = 8; // fewer bytes than the list's one line
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        t.click("af_save");
        // The limit and the signal handler are restored before the checks, so a failing check
        // cannot leave them in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(t.tool.dialogs.texts(), QStringList{"File write Error occured"});
        QCOMPARE(readFile(path), QByteArray("old\r\n"));
        // Only kept.txt is left in the folder, so no temporary or partial file remains beside it.
        QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files), QStringList{"kept.txt"});
        QCOMPARE(t.lines(), QStringList{ONLY_LINE});
    }

    void listFileText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        // Every line gets CR LF; a final break adds no empty line, an empty line in between is
        // kept, and empty text gives an empty file.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one line") << QStringLiteral("a") << QByteArray("a\r\n");
        QTest::newRow("two lines") << QStringLiteral("a\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("break at the end") << QStringLiteral("a\n") << QByteArray("a\r\n");
        QTest::newRow("empty line kept") << QStringLiteral("a\n\nb") << QByteArray("a\r\n\r\nb\r\n");
    }
    void listFileText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        QCOMPARE(af::ListFileText(text), file);
    }

    void simulatedSamplesVary()
    {
        // Against the simulated camera: every sample is a well-formed line and
        // consecutive samples differ.
        AfTool t;
        // The camera model answers each frame written, and its result is fed back as the camera's
        // bytes.
        sim::CameraModel camera;
        t.click("af_smp_start");
        for (int i = 0; i < 5; ++i)
            t.tool.line->feed(camera.receive(t.writes().last()));
        t.click("af_smp_stop");
        // Five answers during the run plus the outstanding one after stop give six lines; the
        // CopyCamera part counts the same six samples.
        t.tool.line->feed(camera.receive(t.writes().last()));
        const QStringList lines = t.lines();
        QCOMPARE(lines.size(), 6);
        // The pattern follows the AF , Focus layout: 3-byte fields padded with 00, a 4-byte field,
        // and a 2-byte field.
        const QRegularExpression form(QStringLiteral("^00[0-9A-F]{6} [0-9A-F]{8} 00[0-9A-F]{6} [0-9A-F]{4}$"));
        for (const QString &line : lines)
            QVERIFY2(form.match(line).hasMatch(), qPrintable(line));
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY(lines[i] != lines[i - 1]);
        QCOMPARE(camera.part<sim::CopyCamera>()->samples, 6);
        // The focus field is the camera's focus position.
        QCOMPARE(lines[0].right(4), QStringLiteral("%1").arg(camera.focusCurrent, 4, 16, QLatin1Char('0')).toUpper());
    }
};

QTEST_MAIN(TestAfPage)
#include "tst_afpage.moc"
